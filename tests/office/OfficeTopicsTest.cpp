#include "office/OfficeTopics.h"
#include "office/LineState.h"

#include <gtest/gtest.h>

namespace {

TEST(OfficeTopics, EveryTopicHangsFromThePrefix)
{
    const OfficeTopics t(QString(), QStringLiteral("Recepção"));
    EXPECT_EQ(t.prefix(), "duvcid/Recepção");
    EXPECT_EQ(t.calls(), "duvcid/Recepção/calls");
    EXPECT_EQ(t.lastCall(), "duvcid/Recepção/last_call");
    EXPECT_EQ(t.status(), "duvcid/Recepção/status");
    EXPECT_EQ(t.line(7), "duvcid/Recepção/lines/7");
    EXPECT_EQ(t.allLines(), "duvcid/Recepção/lines/+");
    // In the discovery topics ç and ã each become one underscore, giving duvcid_Recep__o, while
    // the state topics keep the name as typed.
    EXPECT_EQ(t.lastCallerDiscovery(), "homeassistant/sensor/duvcid_Recep__o/last_caller/config");
    EXPECT_EQ(t.lineDiscovery(7), "homeassistant/binary_sensor/duvcid_Recep__o/line_7/config");

    // With its own prefix the station name is not appended: calls sits right under loja/telefone.
    const OfficeTopics own(QStringLiteral("loja/telefone"), QStringLiteral("Caixa"));
    EXPECT_EQ(own.calls(), "loja/telefone/calls");
}

TEST(OfficeTopics, StationNameBecomesOneSafeLevel)
{
    struct Case {
        QString name;
        QString level;
    };
    // Slash, plus, hash and each control character become one underscore, outer spaces are
    // trimmed, and a name left empty becomes estacao.
    const Case cases[] = {
        {"Caixa 1", "Caixa 1"},
        {"a/b", "a_b"}, // would add a level
        {"+", "_"}, // wildcards would subscribe to others' topics
        {"loja#2", "loja_2"},
        {QStringLiteral("x\ny\u0000"), "x_y_"},
        {"  Balcão  ", "Balcão"},
        {"", "estacao"},
        {"   ", "estacao"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OfficeTopics::sanitizeStationName(c.name), c.level) << c.name.toStdString();
}

TEST(OfficeTopics, UnusablePrefixFallsBackToTheDefault)
{
    // Wildcards, an empty level from a leading, trailing or double slash, a $ start, which MQTT
    // keeps for broker topics, and a control character each make the prefix unusable.
    for (const QString prefix : {"", "a/+/b", "loja/#", "/loja", "loja/", "a//b", "$SYS/x", "a\tb"}) {
        EXPECT_EQ(OfficeTopics(prefix, "Caixa").prefix(), "duvcid/Caixa") << prefix.toStdString();
    }
}

TEST(LineState, ParsesOnlyBusyOrFreeOnLinesOneToForty)
{
    const OfficeTopics t(QString(), QStringLiteral("Caixa"));
    struct Case {
        const char *topic;
        QByteArray payload;
        int line; // 0: ignored
        bool busy;
    };
    // Outside 1 to 40, a leading zero, an empty or extra level, another station, capitals, an
    // empty payload and JSON are all rejected.
    const Case cases[] = {
        {"duvcid/Caixa/lines/1", "busy", 1, true},
        {"duvcid/Caixa/lines/40", "free", 40, false},
        {"duvcid/Caixa/lines/99", "busy", 0, false},
        {"duvcid/Caixa/lines/0", "busy", 0, false},
        {"duvcid/Caixa/lines/41", "busy", 0, false},
        {"duvcid/Caixa/lines/abc", "busy", 0, false},
        {"duvcid/Caixa/lines/01", "busy", 0, false}, // a second topic for line 1
        {"duvcid/Caixa/lines/", "busy", 0, false},
        {"duvcid/Caixa/lines/1/x", "busy", 0, false},
        {"duvcid/Outra/lines/1", "busy", 0, false},
        {"duvcid/Caixa/lines/2", "BUSY", 0, false},
        {"duvcid/Caixa/lines/2", "", 0, false}, // a cleared retained message
        {"duvcid/Caixa/lines/2", "{\"busy\":true}", 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.topic);
        const auto state = LineState::parse(t, QString::fromUtf8(c.topic), c.payload);
        ASSERT_EQ(state.has_value(), c.line != 0);
        if (state) {
            EXPECT_EQ(state->line, c.line);
            EXPECT_EQ(state->busy, c.busy);
            // payload() rebuilds the same bytes that were parsed.
            EXPECT_EQ(state->payload(), c.payload);
        }
    }
}

} // namespace
