/*
 * Fixed Portuguese texts of the Preferences window, one constant per label, tip or button, grouped
 * by the frames the window shows: numbers, closing and start-up, the phone-book backup, call
 * alerts, then the buttons.
 */
#pragma once

#include <QString>

// Texts of the Preferences window ("Configurações" -> "Preferências...").
namespace PreferencesMessages {

inline const QString MenuCaption = QStringLiteral("Preferências...");
inline const QString WindowTitle = QStringLiteral("Preferências");

inline const QString NumbersFrame = QStringLiteral("Números");
// The example shows the formatted form; the tip below states that the saved files keep the digits
// exactly as the device sent them.
inline const QString FormatNumbers
    = QStringLiteral("Mostrar os números formatados, como \"(11) 98765-4321\"");
inline const QString FormatNumbersTip
    = QStringLiteral("Só a tela e os relatórios: os arquivos guardam o número como o aparelho enviou");
inline const QString CompareAreaCode = QStringLiteral("Comparar DDD ao procurar o nome na agenda");
// A "?" beside a name marks a match found only by the last eight digits, after the area codes were
// compared.
inline const QString CompareAreaCodeTip = QStringLiteral(
    "Quando a chamada e o telefone da agenda têm DDD, compara DDD e número antes da regra dos 8 últimos "
    "dígitos; um nome achado só pelos 8 dígitos aparece com \"?\"");

// One label per close choice: ask, minimise to tray, quit.
inline const QString CloseLabel = QStringLiteral("Ao fechar a janela principal:");
inline const QString CloseAsk = QStringLiteral("Perguntar");
inline const QString CloseToTray = QStringLiteral("Minimizar para a bandeja");
inline const QString CloseQuit = QStringLiteral("Sair");
// The choice writes or removes the user's XDG autostart entry when preferences are saved.
inline const QString StartWithSystem = QStringLiteral("Iniciar com o sistema");
inline const QString StartWithSystemTip = QStringLiteral("Abre o DuvCid ao entrar na sessão do computador");
inline const QString TodayCallsAtStart = QStringLiteral("Mostrar as chamadas de hoje ao abrir");
inline const QString TodayCallsAtStartTip = QStringLiteral(
    "Ao abrir, a lista recebe as chamadas do registro diário de hoje, em ordem, abaixo das que chegarem");

inline const QString BackupFrame = QStringLiteral("Cópia diária da agenda");
inline const QString BackupFolder = QStringLiteral("Pasta:");
// A relative name is made into a folder beside the program if it is missing; an absolute path that
// is missing is reported as a failure instead.
inline const QString BackupFolderTip = QStringLiteral(
    "Um pen drive ou uma pasta da rede; um nome sem caminho (como \"copias\", o padrão) é uma pasta ao "
    "lado do programa; vazio: sem cópia. Uma cópia datada por dia, feita na primeira abertura do dia e ao "
    "sair");
inline const QString ChooseFolder = QStringLiteral("Escolher...");
inline const QString ChooseFolderTitle = QStringLiteral("Pasta da cópia diária da agenda");
inline const QString BackupCopies = QStringLiteral("Manter as últimas:");
// Appended to the spin box value, so 5 reads "5 cópias"; the leading space is needed for that.
inline const QString BackupCopiesSuffix = QStringLiteral(" cópias");

inline const QString AlertsFrame = QStringLiteral("Avisos de chamada");
inline const QString Notify = QStringLiteral("Mostrar uma notificação na área de trabalho");
inline const QString ReceivedOnly = QStringLiteral("Só para chamadas recebidas");
inline const QString Lines = QStringLiteral("Linhas:");
inline const QString LinesTip = QStringLiteral("Por exemplo 1-4,9; vazio: todas as linhas");
inline const QString LinesPlaceholder = QStringLiteral("todas");
inline const QString NotifySecs = QStringLiteral("Duração:");
inline const QString SecondsSuffix = QStringLiteral(" s");
inline const QString OpenCard = QStringLiteral("Abrir a ficha do contato a cada chamada");
inline const QString Command = QStringLiteral("Comando a cada chamada:");
// The command runs without a shell; "--" ends option parsing, so a caller name that starts with
// "-" is not taken as an option.
inline const QString CommandTip = QStringLiteral(
    "Programa e argumentos, sem shell; {numero} {nome} {linha} {tipo} {data} {hora} {registro} são "
    "trocados pelos dados da chamada. Ponha -- antes deles (ex.: avisa -- {numero} \"{nome}\"), para que "
    "nenhum dado seja lido como opção. Vazio: nenhum comando");
inline const QString CommandTimeout = QStringLiteral("Tempo limite:");

// Save stores only the fields this window edits.
inline const QString Save = QStringLiteral("Salvar");
inline const QString Cancel = QStringLiteral("Cancelar");

} // namespace PreferencesMessages
