#include "settings/PasswordRules.h"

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
    if (second.isEmpty())
        return ChangeOutcome::AskSecond;
    if (second != first)
        return ChangeOutcome::Mismatch;
    settings.SettingsPassword = second;
    return ChangeOutcome::Accepted;
}
