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
