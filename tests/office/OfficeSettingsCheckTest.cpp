// Which typed office-network settings can be saved, and the desk's lines.
#include "office/OfficeSettingsCheck.h"

#include "office/OfficeWindowMessages.h"

#include <gtest/gtest.h>

#include <functional>

namespace M = OfficeWindowMessages;

TEST(OfficeSettingsCheck, ProblemsInTheTypedSettings)
{
    // A desk that passes every check, so each case below turns exactly one field from valid to
    // invalid.
    auto base = [] {
        OfficeSettings s;
        s.role = OfficeSettings::Role::Desk;
        s.broker.host = QStringLiteral("127.0.0.1");
        s.stationName = QStringLiteral("recepcao");
        return s;
    };
    EXPECT_EQ(OfficeSettingsCheck::problem(base()), QString());
    // Default settings need no broker and no station.
    EXPECT_EQ(OfficeSettingsCheck::problem(OfficeSettings {}), QString()) << "alone needs nothing";
    struct Case {
        const char *what;
        std::function<void(OfficeSettings &)> change;
        QString problem;
    };
    const Case cases[] = {
        {"no host", [](OfficeSettings &s) { s.broker.host = QStringLiteral("  "); }, M::NoHost},
        {"port", [](OfficeSettings &s) { s.broker.port = 70000; }, M::BadPort},
        {"no station", [](OfficeSettings &s) { s.stationName.clear(); }, M::NoStation},
        {"wildcard station", [](OfficeSettings &s) { s.stationName = QStringLiteral("a/#"); }, M::BadStation},
        {"prefix slash", [](OfficeSettings &s) { s.prefix = QStringLiteral("/loja"); }, M::BadPrefix},
        {"prefix wildcard", [](OfficeSettings &s) { s.prefix = QStringLiteral("loja/+"); }, M::BadPrefix},
        {"cert without key",
            [](OfficeSettings &s) {
                s.broker.caFile = QStringLiteral("/ca");
                s.broker.certFile = QStringLiteral("/c");
            },
            M::CertWithoutKey},
        {"cert without CA",
            [](OfficeSettings &s) {
                s.broker.certFile = QStringLiteral("/c");
                s.broker.keyFile = QStringLiteral("/k");
            },
            M::CertWithoutCa},
        {"missing CA", [](OfficeSettings &s) { s.broker.caFile = QStringLiteral("/nao/existe.crt"); },
            M::FileMissing.arg(QStringLiteral("/nao/existe.crt"))},
        {"desk lines", [](OfficeSettings &s) { s.deskLines = QStringLiteral("0-3"); }, M::BadDeskLines},
        {"desk name too long", [](OfficeSettings &s) { s.deskName = QString(65, u'a'); }, M::BadDeskName},
        {"desk name of 64 and blanks",
            [](OfficeSettings &s) { s.deskName = u' ' + QString(64, u'a') + u' '; }, QString()},
        {"desk name with a line break", [](OfficeSettings &s) { s.deskName = QStringLiteral("Ana\nBia"); },
            M::BadDeskName},
    };
    for (const Case &c : cases) {
        OfficeSettings s = base();
        c.change(s);
        EXPECT_EQ(OfficeSettingsCheck::problem(s), c.problem) << c.what;
    }
    // With the station role the desk lines are not checked, so even unreadable text passes.
    OfficeSettings station = base();
    station.role = OfficeSettings::Role::Station;
    station.deskLines = QStringLiteral("xyz");
    EXPECT_EQ(OfficeSettingsCheck::problem(station), QString()) << "a station has no desk lines";

    // Valid: empty, or numbers and ranges from 1 to 99, separated by commas, with blanks allowed
    // around items. Refused: 0 and 100, a reversed range, a trailing comma, letters, open ranges
    // and a semicolon separator.
    for (const char *ok : {"", "1", "1-4,9", " 2 , 5-7 ", "99"})
        EXPECT_TRUE(OfficeSettingsCheck::validLines(QString::fromUtf8(ok))) << ok;
    for (const char *bad : {"0", "100", "4-1", "1,", "a", "1-", "-3", "1-4;9"})
        EXPECT_FALSE(OfficeSettingsCheck::validLines(QString::fromUtf8(bad))) << bad;
}
