/*
 * Checks that WebPageModes::parse maps each stored text to its mode after trimming blanks. Any
 * other text, including a lower-case variant, an empty string or a digit, gives Unknown.
 */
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
