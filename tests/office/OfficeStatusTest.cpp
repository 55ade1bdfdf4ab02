// The status bar's words for the broker connection of a station or a desk.
#include "office/OfficeStatus.h"
#include "mqtt/MqttMessages.h"

#include <gtest/gtest.h>

using State = MqttClient::State;

TEST(OfficeStatus, TheTextSaysTheStateAndWhyTheLastFailureHappened)
{
    OfficeStatus status(QStringLiteral("broker.lan"), 8883);
    const QString refused = MqttMessages::AuthRefused;

    status.connectionChanged(State::Disconnected, refused);
    EXPECT_EQ(status.text(), MqttMessages::StateDisconnectedBecause.arg(refused));
    EXPECT_EQ(status.reason(), refused);

    // The next attempt keeps the failure in the tip; only a connection clears it.
    status.connectionChanged(State::Connecting, QString());
    EXPECT_EQ(status.text(), u"Conectando ao broker broker.lan:8883…");
    EXPECT_EQ(status.reason(), refused);
    EXPECT_TRUE(status.tip(status.text(), status.reason(), 0).contains(refused));

    status.connectionChanged(State::Connected, QString());
    EXPECT_EQ(status.text(), u"Conectado ao broker broker.lan:8883");
    EXPECT_EQ(status.reason(), QString());

    // A plain disconnect has no reason to give.
    status.connectionChanged(State::Disconnected, MqttMessages::StateDisconnected);
    EXPECT_EQ(status.text(), MqttMessages::StateDisconnected);
    EXPECT_EQ(status.reason(), QString());
}

TEST(OfficeStatus, TheTipHoldsTheNoticeUntilItIsOverAndTheLastDroppedMessage)
{
    OfficeStatus status(QStringLiteral("broker.lan"), 1883);
    const QString connected = QStringLiteral("Conectado ao broker broker.lan:1883");
    EXPECT_EQ(status.tip(connected, connected, 0), u"Mensagens descartadas: 0")
        << "a reason that repeats the text is left out";

    status.noticeChanged(true, QStringLiteral("Chamadas da estação faltando"));
    status.messageDropped(2, QStringLiteral("mensagem ilegível"));
    EXPECT_EQ(status.dropped(), 2);
    EXPECT_EQ(status.tip(connected, QStringLiteral("senha recusada"), status.dropped()),
        QStringLiteral("senha recusada\nChamadas da estação faltando\nMensagens descartadas: 2\n"
                       "A última: mensagem ilegível"));

    // The notice that says it is over leaves the tip.
    status.noticeChanged(false, QStringLiteral("As chamadas da estação voltaram"));
    EXPECT_EQ(status.tip(connected, connected, 2),
        QStringLiteral("Mensagens descartadas: 2\nA última: mensagem ilegível"));
}

TEST(OfficeStatus, TheStationsTipCountsRefusedCallbackRequestsAndKeepsTheLastLine)
{
    OfficeStatus status(QStringLiteral("broker.lan"), 1883);
    const QString connected = QStringLiteral("Conectado ao broker broker.lan:1883");
    const QString line
        = QStringLiteral("Retornos: pedido recusado (item desconhecido) da mesa duvcid-mesa-a1");

    status.callbackRefusals(1, line);
    status.callbackRefusals(3, QString()); // more of the same kind, not logged again this minute
    EXPECT_EQ(status.tip(connected, connected, 0),
        QStringLiteral("Mensagens descartadas: 0\nPedidos de retorno recusados: 3\n") + line);
}
