#pragma once

#include <QString>

struct LiveSettings;

// The settings password: asked before the settings window opens unless it is "nosenha";
// compared exactly (case-sensitive, never trimmed); changed by typing it twice.
namespace PasswordRules {

inline constexpr int MaxLength = 8;
inline const QString NoPassword = QStringLiteral("nosenha");

namespace Messages {
inline const QString Prompt = QStringLiteral("Digite a Senha");
inline const QString PromptNoPassword = QStringLiteral("Digite nosenha");
inline const QString Invalid = QStringLiteral("Senha Inválida!!!");
inline const QString BlankAtEnds = QStringLiteral(
    "A senha não pode começar nem terminar com espaço: depois de salva, ela não seria a mesma.\n"
    "Digite a senha sem espaços no início e no fim.");
inline const QString NotStorable
    = QStringLiteral("O caractere \"%1\" não pode ser guardado na senha e a tornaria diferente da digitada.\n"
                     "Use letras, números e sinais comuns.");
inline const QString Accepted
    = QStringLiteral("Nova senha aceita com sucesso !!!\nSalve as configurações para completar");
inline const QString FrameHelp = QStringLiteral(
    "A SENHA EVITA QUE PESSOAS NÃO AUTORIZADAS TENHAM ACESSO AS CONFIGURAÇÕES.\n"
    "Entre com a senha (números e/ou letras) digitando até 8 caracteres.\n"
    "Reentre com a nova senha para confirmação e clicar em 'Aceitar' para aceitar a nova senha.\n"
    "Após finalizar, CLICAR em 'SALVAR' para salvar o arquivo de configurações ou 'CANCELAR' para voltar "
    "as configurações anteriores.\n"
    "\n"
    "Para DESATIVAR o pedido de SENHA, digite a palavra 'nosenha' nos DOIS campos e confirme.");
} // namespace Messages

// True when opening the settings must go through the password window.
bool isRequired(const LiveSettings &settings);
// VerSenha: the prompt the password window shows.
QString VerSenha(const LiveSettings &settings);
// OK of the password window: the entry opens the settings when it equals the password in force.
bool matches(const LiveSettings &settings, const QString &entered);

enum class ChangeOutcome {
    AskSecond, // second entry empty: focus it, nothing else
    Mismatch, // "Senha Inválida!!!", both fields emptied, focus on the first
    Accepted, // new password in force for the run; Save stores it
    Refused, // two equal entries that config.dvn could not give back as typed: refusal() says why
};
// Why a password cannot be stored as typed, or an empty text: a blank (or control character)
// at either end is lost when config.dvn is read, and a character outside the file's code page
// is stored as "?".
QString refusal(const QString &password);
// SenhaOK1_Click ("Aceitar"): on Accepted SettingsPassword becomes the second entry; on any
// other outcome it is left as it was.
ChangeOutcome SenhaOK1(LiveSettings &settings, const QString &first, const QString &second);

} // namespace PasswordRules
