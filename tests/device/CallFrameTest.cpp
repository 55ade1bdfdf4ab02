/*
 * Tests how call frames from the device become call events, both through the line-number decoder
 * alone and through a DeviceController built by DeviceFixture. The fixture turns each event into a
 * CallLogRecord in `calls`, then hands it to the web page destination, which may record an address
 * in `opener`. The web-page tests set `settings.CbURL` (the mode) and `settings.SiteBox` (the base
 * address) before feeding a frame, because the destination reads both when the event arrives. The
 * last test checks that frames still come out in arrival order when a slot feeds more bytes in the
 * middle of reporting.
 */
#include "device/CallFrame.h"
#include "DeviceFixture.h"

TEST(DecodeLineNumber, CardTimesFourPlusLine)
{
    // Each case pairs a two-character line code with the decoded line, which is the first digit
    // times four plus the second digit: "23" gives 2*4+3 = 11, and "94" gives 9*4+4 = 40.
    const struct {
        const char *code;
        const char *line;
    } cases[] = {
        {"01", "1"}, {"04", "4"}, {"11", "5"}, {"23", "11"}, {"94", "40"}, {"", "0"}, // empty counts as "00"
        {"2", "8"}, // missing second digit counts as 0
        {"x3", "3"}, // a non-digit counts as 0
    };
    for (const auto &c : cases)
        EXPECT_EQ(DecodeLineNumber(QString::fromLatin1(c.code)), QLatin1String(c.line)) << c.code;
}

TEST_F(DeviceFixture, ReceivedCallBecomesOneEventWithClockDateAndLookupName)
{
    // The lookup is keyed on the whole number as it appears in the frame, area prefix included.
    phoneBook.insert(QStringLiteral("1133334444"), QStringLiteral("José Araújo"));
    feed("A231133334444E");
    ASSERT_EQ(calls.size(), 1);
    // Date and time come from the fixture clock, so the seconds of 14:07:30 are dropped, and a
    // received call has no duration yet.
    const CallLogRecord expected {QStringLiteral("R"), QStringLiteral("11"), QString(), QString(),
        QStringLiteral("1133334444"), QStringLiteral("05-Dez"), QStringLiteral("14:07"),
        QStringLiteral("--:--:--"), QStringLiteral("José Araújo")};
    EXPECT_EQ(calls[0], expected);
    EXPECT_EQ(device->state().CallLine, QStringLiteral("11"));
    // The state splits the number into its first two digits (the prefix) and the eight that follow
    // (the local part).
    EXPECT_EQ(device->state().CallLocal, QStringLiteral("33334444"));
    EXPECT_EQ(device->state().CallPrefix, QStringLiteral("11"));
    // A finished frame leaves nothing in the receive buffer.
    EXPECT_EQ(buffer(), QString());
}

TEST_F(DeviceFixture, UnknownNumberAndMadeCall)
{
    feed("B0433334444E");
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].direction, QStringLiteral("E"));
    EXPECT_EQ(calls[0].line, QStringLiteral("4"));
    // The number is not in the phone book, so the lookup returns the fixture's "-".
    EXPECT_EQ(calls[0].name, QStringLiteral("-"));
}

TEST_F(DeviceFixture, TextBeforeTheFrameIsKeptOnlyInTheFrameCopy)
{
    settings.CbURL = QStringLiteral("Sim3");
    settings.SiteBox = QStringLiteral("http://crm.local/call?f=");
    // "B9" is an unfinished frame cut by noise; the real frame follows it.
    feed("B9A231133334444E");
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].direction, QStringLiteral("R"));
    EXPECT_EQ(calls[0].line, QStringLiteral("11"));
    EXPECT_EQ(calls[0].number, QStringLiteral("1133334444"));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0].toEncoded(), QByteArray("http://crm.local/call?f=B9A231133334444E"));
}

TEST_F(DeviceFixture, EmptyNumberMakesNoEventAndFreesTheBuffer)
{
    settings.CbURL = QStringLiteral("Sim2");
    settings.SiteBox = QStringLiteral("http://crm.local/n/");
    feed("A011133334444E");
    // "A23E" carries no number. It yields no call event but must still be taken out of the buffer,
    // or the next frame would be read after it.
    feed("A23E");
    EXPECT_EQ(calls.size(), 1);
    EXPECT_EQ(buffer(), QString());
    // Sim2 opens nothing for the empty frame rather than the previous caller's page.
    EXPECT_EQ(opener.opened.size(), 1);
    feed("A025551234E");
    ASSERT_EQ(calls.size(), 2);
    // The frame after the empty one decodes on its own.
    EXPECT_EQ(calls[1].number, QStringLiteral("5551234"));
}

namespace {

struct WebCase {
    const char *why;
    const char *mode;
    const char *frame;
    // The expected address exactly as encoded, or nullptr to require that no address is opened.
    const char *opened; // nullptr: nothing opened
};

// Sim2 cuts the number to its last 11 digits when it has 12, to its last 10 when it has 11, and
// leaves shorter numbers whole.
const WebCase webCases[] = {
    {"Nao opens nothing", "Nao", "A23551133334444E", nullptr},
    {"Sim1 opens the address", "Sim1", "A23551133334444E", "http://crm.local/q?n="},
    {"Sim2 12 characters: last 11", "Sim2", "A23551133334444E", "http://crm.local/q?n=51133334444"},
    {"Sim2 11 characters: last 10", "Sim2", "A2351133334444E", "http://crm.local/q?n=1133334444"},
    {"Sim2 short number whole", "Sim2", "A235554321E", "http://crm.local/q?n=5554321"},
    {"Sim3 appends the frame", "Sim3", "A2351133334444E", "http://crm.local/q?n=A2351133334444E"},
    {"mode is trimmed", " Sim1 ", "A235554321E", "http://crm.local/q?n="},
    {"device text is percent-encoded", "Sim2", "A23 1*2#(3)+E", "http://crm.local/q?n=%201%2A2%23%283%29%2B"},
    {"made calls never open", "Sim1", "B2351133334444E", nullptr},
};

} // namespace

class WebPage : public DeviceFixture, public ::testing::WithParamInterface<WebCase>
{
};

TEST_P(WebPage, ModeDecidesTheAddress)
{
    const WebCase &c = GetParam();
    settings.CbURL = QString::fromLatin1(c.mode);
    settings.SiteBox = QStringLiteral("http://crm.local/q?n=");
    feed(c.frame);
    // A nullptr expectation means the opener must stay empty.
    if (!c.opened) {
        EXPECT_TRUE(opener.opened.isEmpty());
        return;
    }
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(QString::fromLatin1(opener.opened[0].toEncoded()), QLatin1String(c.opened));
}

// The case text becomes the test name, with every non-alphanumeric character replaced by '_',
// because gtest parameter names allow only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Modes, WebPage, ::testing::ValuesIn(webCases), [](const auto &info) {
    std::string name;
    for (const char *p = info.param.why; *p; ++p)
        name += std::isalnum(uchar(*p)) ? *p : '_';
    return name;
});

TEST_F(DeviceFixture, UnknownModeReopensThePreviousAddressAndSchemeDefaultsToHttp)
{
    settings.SiteBox = QStringLiteral("crm.local/x");
    settings.CbURL = QStringLiteral("Sim1");
    feed("A015554321E");
    // An unrecognised mode opens the last address again; it does not build a new one from the
    // second frame.
    settings.CbURL = QStringLiteral("???");
    feed("A015554322E");
    ASSERT_EQ(opener.opened.size(), 2);
    EXPECT_EQ(opener.opened[0].toEncoded(), QByteArray("http://crm.local/x"));
    EXPECT_EQ(opener.opened[1], opener.opened[0]);
}

TEST_F(DeviceFixture, BytesArrivingWhileACallIsReportedKeepTheirOrder)
{
    // A slot that runs a nested event loop lets the port deliver the next read meanwhile.
    bool nested = false;
    // The handler feeds a third frame while the first event is still being reported, as a nested
    // event loop would.
    QObject::connect(device.get(), &DeviceController::callEvent, [&](const CallEvent &) {
        if (!nested) {
            nested = true;
            device->receive("A025552222E");
        }
    });
    // The two frames already received are reported before the nested one, so the order is 1111,
    // 3333, 2222.
    device->receive("A015551111EA035553333E");
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].number, QStringLiteral("5551111"));
    EXPECT_EQ(calls[1].number, QStringLiteral("5553333"));
    EXPECT_EQ(calls[2].number, QStringLiteral("5552222"));
}
