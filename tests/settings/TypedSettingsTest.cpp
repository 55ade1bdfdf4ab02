/*
 * Table-driven checks of how stored setting texts become typed values: web-page modes, user levels
 * and monitored-line counts. The last test covers the typed getters of LiveSettings. Each text
 * field is parsed when it is assigned, and the text itself is kept as written so it can be written
 * back.
 */
#include "settings/LiveSettings.h"
#include "settings/UserLevel.h"
#include "settings/WebPageMode.h"

#include <QString>

#include <gtest/gtest.h>

TEST(WebPageModes, StoredTextsStandForTheirModesBlanksAroundIgnored)
{
    const std::pair<const char *, WebPageMode> rows[] = {
        {"Nao", WebPageMode::Off},
        {"Sim1", WebPageMode::Address},
        {" Sim2 ", WebPageMode::Number},
        {"Sim3", WebPageMode::Frame},
        {"", WebPageMode::Unknown},
        {"sim1", WebPageMode::Unknown},
        {"0", WebPageMode::Unknown},
    };
    for (const auto &[text, mode] : rows)
        EXPECT_EQ(WebPageModes::parse(QString::fromLatin1(text)), mode) << text;
}

// Only the exact texts "Senior" and "Junior" pick those levels. Any other text, whether in a
// different case, with a leading blank or empty, falls back to Master, and isJunior agrees with
// parse for every row.
TEST(UserLevels, OnlyTheExactTextsOfSeniorAndJuniorStandApart)
{
    const std::pair<const char *, UserLevel::Level> rows[] = {
        {"Master", UserLevel::Level::Master},
        {"Senior", UserLevel::Level::Senior},
        {"Junior", UserLevel::Level::Junior},
        {"junior", UserLevel::Level::Master},
        {" Junior", UserLevel::Level::Master},
        {"", UserLevel::Level::Master},
    };
    for (const auto &[text, level] : rows) {
        EXPECT_EQ(UserLevel::parse(QString::fromLatin1(text)), level) << text;
        LiveSettings settings;
        settings.CbUser = QString::fromLatin1(text);
        EXPECT_EQ(UserLevel::isJunior(settings), level == UserLevel::Level::Junior) << text;
    }
    EXPECT_EQ(UserLevel::name(UserLevel::Level::Senior), u"Senior");
}

// Counts from 1 to 40 are accepted with leading zeros and surrounding blanks. "00", "41", trailing
// letters, a sign or an empty text all give 0.
TEST(LineCounts, TheMonitoredLinesAStoredTextNames)
{
    const std::pair<const char *, int> rows[] = {
        {"40", 40},
        {"08", 8},
        {" 6 ", 6},
        {"01", 1},
        {"00", 0},
        {"41", 0},
        {"6x", 0},
        {"-5", 0},
        {"", 0},
    };
    for (const auto &[text, count] : rows)
        EXPECT_EQ(parseLineCount(QString::fromLatin1(text)), count) << text;
}

TEST(LiveSettingsTyped, EachStoredTextIsReadOnceWhenSetAndKeptAsWritten)
{
    // A default-built LiveSettings already answers with the default model, 40 lines and Master.
    LiveSettings s;
    EXPECT_EQ(s.deviceModel(), DeviceModels::Default);
    EXPECT_EQ(s.lineCount(), 40);
    EXPECT_EQ(s.userLevel(), UserLevel::Level::Master);

    s.DeviceModel = QStringLiteral(" Vanta ID");
    s.CbURL = QStringLiteral("Sim2");
    s.CbLinhas = QStringLiteral("08");
    s.CbUser = UserLevel::Junior;
    EXPECT_EQ(s.deviceModel(), DeviceModel::VantaId);
    EXPECT_EQ(s.webPageMode(), WebPageMode::Number);
    EXPECT_EQ(s.lineCount(), 8);
    EXPECT_EQ(s.userLevel(), UserLevel::Level::Junior);
    // The texts stay as they were set, for config.dvn.
    EXPECT_EQ(s.DeviceModel.text(), u" Vanta ID");
    EXPECT_EQ(s.CbLinhas.text(), u"08");

    // The copy keeps its parsed mode after the source's text changes, so each object holds its own
    // typed value.
    const LiveSettings copy = s;
    s.CbURL = QStringLiteral("Nao");
    EXPECT_EQ(s.webPageMode(), WebPageMode::Off);
    EXPECT_EQ(copy.webPageMode(), WebPageMode::Number);
}
