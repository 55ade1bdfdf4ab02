#include "settings/PasswordRules.h"
#include "settings/ConfigFile.h"
#include "settings/LiveSettings.h"

#include "support/TempAppDir.h"

#include <gtest/gtest.h>

using Outcome = PasswordRules::ChangeOutcome;

TEST(Password, EntryMustMatchExactly)
{
    const struct {
        const char *inForce;
        const char *typed;
        bool opens;
    } rows[] = {
        {"Segredo", "Segredo", true},
        {"SEGREDO", "segredo", false}, // case matters
        {"abc", "abc ", false}, // never trimmed when compared
        {" abc", "abc", false},
        {"abc", "", false}, // an empty entry is refused
        {"nosenha", "nosenha", true},
    };
    for (const auto &row : rows) {
        LiveSettings s;
        s.SettingsPassword = QString::fromUtf8(row.inForce);
        EXPECT_EQ(PasswordRules::matches(s, QString::fromUtf8(row.typed)), row.opens)
            << row.inForce << "/" << row.typed;
    }
}

TEST(Password, PromptAndWhetherItIsAsked)
{
    LiveSettings s;
    s.SettingsPassword = QStringLiteral("nosenha");
    EXPECT_FALSE(PasswordRules::isRequired(s));
    EXPECT_EQ(PasswordRules::VerSenha(s), u"Digite nosenha");
    s.SettingsPassword = QStringLiteral("Nosenha");
    EXPECT_TRUE(PasswordRules::isRequired(s));
    EXPECT_EQ(PasswordRules::VerSenha(s), u"Digite a Senha");
}

TEST(Password, ChangeNeedsTwoEqualEntries)
{
    const struct {
        const char *first;
        const char *second;
        Outcome outcome;
        const char *inForce;
    } rows[] = {
        {"abc", "", Outcome::AskSecond, "old"},
        {"", "abc", Outcome::Mismatch, "old"},
        {"abc", "ABC", Outcome::Mismatch, "old"},
        {"abc", "abc", Outcome::Accepted, "abc"},
        {" ab ", " ab ", Outcome::Accepted, " ab "},
        {"nosenha", "nosenha", Outcome::Accepted, "nosenha"},
    };
    for (const auto &row : rows) {
        LiveSettings s;
        s.SettingsPassword = QStringLiteral("old");
        EXPECT_EQ(PasswordRules::SenhaOK1(s, QString::fromUtf8(row.first), QString::fromUtf8(row.second)),
            row.outcome)
            << row.first << "/" << row.second;
        EXPECT_EQ(s.SettingsPassword, QString::fromUtf8(row.inForce));
    }
}

TEST(Password, SpacesAcrossSaveAndRestart)
{
    const struct {
        const char *accepted;
        const char *afterRestart;
    } rows[] = {
        {" ab", "nosenha"}, // a leading blank in the file means no password
        {"ab  ", "ab"}, // trailing blanks are trimmed when loaded
        {"nosenha", "nosenha"}, // switched off, stored as "nosenha" plus one blank
        {"Xy7", "Xy7"}, // switched back on
    };
    TempAppDir dir;
    for (const auto &row : rows) {
        LiveSettings s;
        ConfigFile file(dir.path());
        file.SETUP(s, {});
        ASSERT_EQ(
            PasswordRules::SenhaOK1(s, QString::fromUtf8(row.accepted), QString::fromUtf8(row.accepted)),
            Outcome::Accepted);
        EXPECT_TRUE(PasswordRules::matches(s, QString::fromUtf8(row.accepted))) << "in force before the save";
        ASSERT_TRUE(file.SaveCFG(s));
        LiveSettings restarted;
        ConfigFile(dir.path()).SETUP(restarted, {});
        EXPECT_EQ(restarted.SettingsPassword, QString::fromUtf8(row.afterRestart)) << row.accepted;
    }
    EXPECT_EQ(dir.read(QStringLiteral("config.dvn")).mid(14, 8), QByteArray("Xy7     "));
}
