/*
 * Tests how a call's values are filled into text in two ways, and that notification settings
 * survive a save and load. The web-template destination fills an address template, percent-encodes
 * each value, and hands the finished URL to a RecordingOpener. CallPlaceholders fills a command
 * line with the values left unencoded. The call helper builds every CallEvent, and each loop pass
 * creates its own opener and settings, so nothing carries over from one case to the next. The
 * settings test writes to an INI file in a temporary directory, then reads back a second file
 * written by hand.
 */
#include "common/UrlOpener.h"
#include "notify/CallPlaceholders.h"
#include "notify/NotifySettings.h"
#include "notify/WebTemplateDestination.h"
#include "support/Openers.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

namespace {

// Only the number, name and direction change between calls; the line is "3" and the timestamp is
// fixed. phoneRecord is 0 when the name is "-", otherwise 42. That is why {registro} expands to
// "42" in the first case and to nothing for the unknown contact.
CallEvent call(const QString &number, const QString &name, const char *dir = "R")
{
    CallEvent c;
    // The fields are positional: direction, line, two blanks, number, date text, time text, a
    // duration placeholder, then the name.
    c.record = {QString::fromLatin1(dir), QStringLiteral("3"), QString(), QString(), number,
        QStringLiteral("13-Dez"), QStringLiteral("09:40"), QStringLiteral("--:--:--"), name};
    c.phoneRecord = name == u"-" ? 0 : 42;
    // {data} and {hora} come from this timestamp, not from the record's "13-Dez" and "09:40" text.
    // The expected hour "09%3A40%3A05" carries seconds that only this value holds.
    c.when = QDateTime(QDate(2026, 12, 13), QTime(9, 40, 5));
    return c;
}

// Each case pairs a template and a call with the exact FullyEncoded string expected. For example,
// "João Sá" becomes "Jo%C3%A3o%20S%C3%A1": each accented letter is written as its UTF-8 bytes.
TEST(WebTemplate, OpensTheAddressWithEachPlaceholderPercentEncoded)
{
    const struct {
        const char *addressTemplate;
        CallEvent call;
        const char *expected;
    } cases[] = {
        {"https://crm.example/"
         "busca?tel={numero}&nome={nome}&linha={linha}&tipo={tipo}&d={data}&h={hora}&r={registro}",
            call("1133334444", "João Sá"),
            "https://crm.example/"
            "busca?tel=1133334444&nome=Jo%C3%A3o%20S%C3%A1&linha=3&tipo=Recebida&d=2026-12-13&h="
            "09%3A40%3A05&r=42"},
        // Characters that would end a value, start a fragment or break out of the address.
        {"https://crm.example/?n={nome}", call("1133334444", "Pão & Cia #1 \"Matriz\""),
            "https://crm.example/?n=P%C3%A3o%20%26%20Cia%20%231%20%22Matriz%22"},
        {"https://crm.example/?n={nome}", call("1133334444", "O'Hara/Filial?x=1"),
            "https://crm.example/?n=O%27Hara%2FFilial%3Fx%3D1"},
        // An unknown contact: the name is empty, the record too.
        {"https://crm.example/?n={nome}&r={registro}&t={numero}", call("1133334444", "-"),
            "https://crm.example/?n=&r=&t=1133334444"},
        // Unknown and unclosed placeholders stay as written (their braces as the address takes them).
        {"https://crm.example/{cliente}/{numero}", call("1133334444", "Ana"),
            "https://crm.example/%7Bcliente%7D/1133334444"},
        {"https://crm.example/?t={numero", call("1133334444", "Ana"), "https://crm.example/?t=%7Bnumero"},
        {"https://crm.example/?t={{numero}", call("1133334444", "Ana"),
            "https://crm.example/?t=%7B1133334444"},
        // Without a scheme the address is taken as http.
        {"crm.local/ficha/{numero}", call("1133334444", "Ana"), "http://crm.local/ficha/1133334444"},
    };
    // Because the opener is created fresh in each pass, the size-1 check counts only this case's
    // URL.
    for (const auto &c : cases) {
        RecordingOpener opener;
        NotifySettings settings;
        settings.templateMode = true;
        settings.addressTemplate = QString::fromUtf8(c.addressTemplate);
        WebTemplateDestination destination(settings, opener);
        // ASSERT stops the case before opened.first() could run on an empty list.
        ASSERT_TRUE(destination.deliver(c.call)) << c.addressTemplate;
        ASSERT_EQ(opener.opened.size(), 1) << c.addressTemplate;
        // The comparison uses FullyEncoded so that the percent escapes are checked as written, not
        // in a decoded form.
        EXPECT_EQ(opener.opened.first().toString(QUrl::FullyEncoded).toStdString(), c.expected)
            << c.addressTemplate;
    }
}

// deliver reports success even when it opens nothing. Both a received call under the default
// settings and a made call ("E") with the mode on are accepted without opening any URL.
TEST(WebTemplate, OpensNothingForMadeCallsOrWhenTheModeIsOff)
{
    RecordingOpener opener;
    NotifySettings settings;
    settings.addressTemplate = QStringLiteral("https://crm.example/{numero}");
    WebTemplateDestination destination(settings, opener);
    EXPECT_TRUE(destination.deliver(call("1133334444", "Ana")));
    settings.templateMode = true;
    EXPECT_TRUE(destination.deliver(call("1133334444", "Ana", "E")));
    EXPECT_TRUE(opener.opened.isEmpty());
}

// The same values are used without encoding, because they go to a program's arguments. The stray
// "}", the lone "{", the unknown {x} and the empty "{}" all pass through unchanged. "E" reads as
// "Efetuada".
TEST(CallPlaceholders, ExpandsWithoutEncodingForCommandArguments)
{
    const CallPlaceholders values(call("1133334444", "Pão & \"Cia\"", "E"));
    EXPECT_EQ(values.expand(QStringLiteral("{tipo}: {nome} {x} {numero}}")),
        QStringLiteral("Efetuada: Pão & \"Cia\" {x} 1133334444}"));
    EXPECT_EQ(values.expand(QStringLiteral("{")), QStringLiteral("{"));
    EXPECT_EQ(values.expand(QStringLiteral("}{}")), QStringLiteral("}{}"));
}

TEST(NotifySettings, LiveInTheSettingsStoreAndReadBackAsSaved)
{
    QTemporaryDir dir;
    // The INI file sits in a QTemporaryDir, which is removed along with dir at the end of the
    // test.
    QSettings store(dir.filePath(QStringLiteral("DuvCid.conf")), QSettings::IniFormat);
    NotifySettings s;
    s.templateMode = true;
    s.addressTemplate = QStringLiteral("https://crm.example/?t={numero}&n={nome}");
    s.commandLine = QStringLiteral("/usr/bin/avisa \"{nome}\" {numero}");
    s.commandTimeoutSecs = 5;
    s.notifyReceivedOnly = false;
    s.notifyLines = QStringLiteral("1-4,9");
    s.notifySecs = 20;
    s.openCardEachCall = true;
    s.save(store);
    // load is static and builds a fresh NotifySettings from the store, so every value below has
    // been read back, not kept in memory.
    const NotifySettings back = NotifySettings::load(store);
    EXPECT_EQ(back.templateMode, true);
    EXPECT_EQ(back.addressTemplate, s.addressTemplate);
    EXPECT_EQ(back.commandLine, s.commandLine);
    EXPECT_EQ(back.commandTimeoutSecs, 5);
    EXPECT_EQ(back.notifyReceivedOnly, false);
    EXPECT_EQ(back.notifyLines, QStringLiteral("1-4,9"));
    EXPECT_EQ(back.notifySecs, 20);
    EXPECT_EQ(back.openCardEachCall, true);

    // Written by hand without quotes, the lines read back as a list.
    QFile raw(dir.filePath(QStringLiteral("hand.conf")));
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    // The keys map as follows: Linhas to notifyLines, Duracao to notifySecs, Comando to
    // commandLine, SoRecebidas to notifyReceivedOnly. The text after ";" on the last line must not
    // end up in the value, or it would not read as false.
    raw.write("[Avisos]\nLinhas=1-4,9\nDuracao=abc\n"
              "Comando=\"/usr/local/bin/avisa --numero {numero} \\\"{nome}\\\"\"\n"
              "SoRecebidas=false          ; false: also the calls made, as the user guide writes it\n");
    raw.close();
    QSettings hand(raw.fileName(), QSettings::IniFormat);
    const NotifySettings h = NotifySettings::load(hand);
    EXPECT_EQ(h.notifyLines, QStringLiteral("1-4,9"));
    EXPECT_EQ(h.notifySecs, 10); // not a number: the default
    // The backslash-escaped quotes inside the quoted INI value come back as plain quotes around
    // {nome}.
    EXPECT_EQ(h.commandLine, QStringLiteral("/usr/local/bin/avisa --numero {numero} \"{nome}\""));
    EXPECT_FALSE(h.notifyReceivedOnly);
}

} // namespace
