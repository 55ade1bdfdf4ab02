/*
 * Checks PasswordRules against the password held in a LiveSettings. Entry must match the password
 * exactly. A change must be typed twice and is accepted only when both entries are equal and
 * refusal finds nothing wrong. Acceptance replaces SettingsPassword; any other outcome leaves it
 * unchanged. The restart test saves through ConfigFile and reads the file back into a fresh
 * LiveSettings. This proves that an accepted password survives storage unchanged, while blanks at
 * either end and characters with no byte in the file's code page are refused. The exact text
 * nosenha means no password is asked.
 */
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
    // Whether a password is asked depends on the exact text nosenha. With a capital letter it is
    // an ordinary password, and the generic prompt is shown instead of the hint.
    EXPECT_EQ(PasswordRules::VerSenha(s), u"Digite nosenha");
    s.SettingsPassword = QStringLiteral("Nosenha");
    EXPECT_TRUE(PasswordRules::isRequired(s));
    EXPECT_EQ(PasswordRules::VerSenha(s), u"Digite a Senha");
}

TEST(Password, ChangeNeedsTwoEqualEntries)
{
    // An empty second entry asks for the second entry instead of failing. An empty first entry
    // with a non-empty second is a mismatch. The row with blanks at the ends is refused even
    // though both entries agree.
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
        {" ab ", " ab ", Outcome::Refused, "old"},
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

TEST(Password, WhatIsAcceptedIsWhatOpensAfterARestart)
{
    const struct {
        const char *typed;
        Outcome outcome;
        const char *afterRestart; // the password in force once config.dvn is read again
    } rows[] = {
        {" ab", Outcome::Refused, "Xy7"}, // stored, a leading blank would mean no password
        {"ab  ", Outcome::Refused, "Xy7"}, // stored, trailing blanks would be trimmed away
        {" ", Outcome::Refused, "Xy7"}, {"a b c", Outcome::Accepted, "a b c"}, // inner blanks are kept
        {"Ação€", Outcome::Accepted, "Ação€"}, // all in the code page
        {"ab\u0161", Outcome::Accepted, "ab\u0161"}, // š is 0x9A in the code page
        {"ab\u0107", Outcome::Refused, "Xy7"}, // ć has no byte: it would be stored as "?"
        {"\u4E2D\u6587", Outcome::Refused, "Xy7"}, {"nosenha", Outcome::Accepted, "nosenha"}, // switched off
    };
    TempAppDir dir;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.typed);
        LiveSettings s;
        ConfigFile file(dir.path());
        // SETUP reads the app folder's configuration into s. SaveCFG then stores Xy7, so every row
        // starts from the same password on disk.
        file.SETUP(s, {});
        s.SettingsPassword = QStringLiteral("Xy7");
        ASSERT_TRUE(file.SaveCFG(s));
        const QString typed = QString::fromUtf8(row.typed);
        ASSERT_EQ(PasswordRules::SenhaOK1(s, typed, typed), row.outcome);
        if (row.outcome == Outcome::Refused) {
            EXPECT_FALSE(PasswordRules::refusal(typed).isEmpty());
            EXPECT_EQ(s.SettingsPassword, QStringLiteral("Xy7")) << "the password in force stays";
        }
        // The settings are saved again after the change attempt, so the restart reads exactly what
        // SenhaOK1 left in force.
        ASSERT_TRUE(file.SaveCFG(s));
        LiveSettings restarted;
        ConfigFile(dir.path()).SETUP(restarted, {});
        EXPECT_EQ(restarted.SettingsPassword, QString::fromUtf8(row.afterRestart));
        // For accepted rows other than the switched-off value, the reloaded password must open the
        // settings. This ties SenhaOK1's acceptance to what matches sees after a restart.
        if (row.outcome == Outcome::Accepted && typed != PasswordRules::NoPassword)
            EXPECT_TRUE(PasswordRules::matches(restarted, typed)) << "the chosen password opens the settings";
    }
}

TEST(Password, RefusalSaysWhy)
{
    EXPECT_EQ(PasswordRules::refusal(QStringLiteral(" ab")), PasswordRules::Messages::BlankAtEnds);
    EXPECT_EQ(PasswordRules::refusal(QStringLiteral("ab ")), PasswordRules::Messages::BlankAtEnds);
    // The NotStorable message names the character that cannot be stored, filled in by arg.
    EXPECT_EQ(PasswordRules::refusal(QString::fromUtf8("a\u0107")),
        PasswordRules::Messages::NotStorable.arg(QString::fromUtf8("\u0107")));
    EXPECT_TRUE(PasswordRules::refusal(QStringLiteral("a b")).isEmpty());
}
