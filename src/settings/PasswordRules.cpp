/*
 * Decides whether the settings password is asked, checks an entry against it and vets a new one
 * typed twice. Every function reads or writes only LiveSettings::SettingsPassword, so a change
 * made by SenhaOK1 acts at once on isRequired and matches.
 */
#include "settings/PasswordRules.h"

#include "common/Cp1252.h"
#include "settings/LiveSettings.h"

bool PasswordRules::isRequired(const LiveSettings &settings)
{
    return settings.SettingsPassword != NoPassword;
}

QString PasswordRules::VerSenha(const LiveSettings &settings)
{
    return isRequired(settings) ? Messages::Prompt : Messages::PromptNoPassword;
}

bool PasswordRules::matches(const LiveSettings &settings, const QString &entered)
{
    return entered == settings.SettingsPassword;
}

PasswordRules::ChangeOutcome PasswordRules::SenhaOK1(
    LiveSettings &settings, const QString &first, const QString &second)
{
    // An empty second entry is tested before equality, so an empty password is never stored,
    // whatever the first field holds.
    if (second.isEmpty())
        return ChangeOutcome::AskSecond;
    if (second != first)
        return ChangeOutcome::Mismatch;
    // Reached only with two equal entries; the reason text is dropped here, and the caller asks
    // refusal again for it.
    if (!refusal(second).isEmpty())
        return ChangeOutcome::Refused;
    settings.SettingsPassword = second;
    return ChangeOutcome::Accepted;
}

QString PasswordRules::refusal(const QString &password)
{
    if (password.isEmpty())
        return {};
    // The stored field is read back as no password when it starts with a blank or a control
    // character, and with its trailing blanks trimmed.
    const auto lostAtEnd = [](QChar c) { return c.unicode() <= u' '; };
    if (lostAtEnd(password.front()) || lostAtEnd(password.back()))
        return Messages::BlankAtEnds;
    for (qsizetype i = 0; i < password.size(); ++i) {
        // A high surrogate is taken together with the unit after it, so a character beyond U+FFFF
        // is round-tripped and named whole.
        const qsizetype length = password.at(i).isHighSurrogate() && i + 1 < password.size() ? 2 : 1;
        const QStringView character = QStringView(password).mid(i, length);
        if (Cp1252::decode(Cp1252::encode(character)) != character)
            return Messages::NotStorable.arg(character.toString());
        i += length - 1;
    }
    return {};
}
