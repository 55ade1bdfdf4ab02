#pragma once

#include <QString>

// Texts of the main window.
namespace AppMessages {
inline const QString TrayTip = QStringLiteral("Identificadores de Chamadas KORVANE");
inline const QString NotAvailable = QStringLiteral("NÃO DISPONIVEL NO MOMENTO");
inline const QString ClearListCaption = QStringLiteral("Limpar lista de chamadas");
inline const QString DeviceLost = QStringLiteral("Aparelho desconectado: %1");
inline const QString DeviceBack = QStringLiteral("Aparelho conectado novamente: %1");
inline const QString LogFailed = QStringLiteral("Falha ao gravar o registro diário de chamadas: %1");
inline const QString LogRecovered = QStringLiteral("Registro diário de chamadas gravado novamente");
inline const QString PreviewCaption = QStringLiteral("&Visualizar impressão");
inline const QString Printing = QStringLiteral("Imprimindo relatório: %1 de %2 chamadas");
inline const QString Loading = QStringLiteral("Lendo arquivo de chamadas...");

// Today's calls: the history on today, and today's daily log put into the list at start.
inline const QString TodayCallsCaption = QStringLiteral("Chamadas de hoje");
// %1: the daily log.
inline const QString TodayLogTorn = QStringLiteral(
    "Chamadas de hoje não mostradas: a última linha de %1 está incompleta (o arquivo foi cortado)");
// %1: the daily log, %2 and %3: its size and the largest read, in MB.
inline const QString TodayLogTooBig
    = QStringLiteral("Chamadas de hoje não mostradas: %1 tem %2 MB, mais que os %3 MB de um registro diário");
// %1: the daily log, %2: why.
inline const QString TodayLogUnreadable
    = QStringLiteral("Chamadas de hoje não mostradas: %1 não pôde ser lido (%2)");
inline const QString TodayLogNotAFile = QStringLiteral("não é um arquivo");

// Monitoring that stops: the banner above the call list and the tray icon's tip.
inline const QString NotRecordingBanner = QStringLiteral(
    "As chamadas NÃO estão sendo identificadas nem registradas: o aparelho está desconectado. "
    "O programa volta a registrar sozinho quando o aparelho voltar.");
inline const QString NotRecordingBannerWhy
    = QStringLiteral("As chamadas NÃO estão sendo identificadas nem registradas: %1. "
                     "O programa volta a registrar sozinho quando o aparelho voltar.");
inline const QString TrayNotRecording
    = QStringLiteral("Aparelho desconectado: as chamadas não estão sendo registradas");
// The same on a desk, whose calls come from the station through the broker; the broker keeps
// them for the desk meanwhile.
inline const QString DeskNotReceivingBanner = QStringLiteral(
    "As chamadas da estação NÃO estão chegando: a conexão com o broker caiu. "
    "A mesa volta a recebê-las sozinha, com as que ficaram guardadas, quando o broker voltar.");
inline const QString DeskNotReceivingBannerWhy = QStringLiteral(
    "As chamadas da estação NÃO estão chegando: %1. "
    "A mesa volta a recebê-las sozinha, com as que ficaram guardadas, quando o broker voltar.");
// The device on an open port lets its polls pass unanswered (%1: "Com1"): banner and tray tip.
inline const QString DeviceSilent = QStringLiteral("O aparelho não responde em %1");
// Each change of the monitoring, for the session's log (standard error): %1 the banner's text.
inline const QString MonitoringStoppedLog = QStringLiteral("DuvCid: %1");
inline const QString MonitoringResumedLog = QStringLiteral("DuvCid: as chamadas voltaram a ser registradas");
inline const QString DeskTrayNotReceiving
    = QStringLiteral("Sem conexão com o broker: as chamadas da estação não estão chegando");

// Closing the main window where a tray exists.
inline const QString CloseQuestion = QStringLiteral(
    "Fechar a janela encerra o programa e as chamadas deixam de ser identificadas e registradas.\n\n"
    "Minimizar para a bandeja mantém o programa identificando as chamadas.");
inline const QString CloseToTray = QStringLiteral("Minimizar para a bandeja");
inline const QString CloseQuit = QStringLiteral("Sair");
inline const QString CloseCancel = QStringLiteral("Cancelar");
inline const QString CloseDontAsk = QStringLiteral("Não perguntar novamente");
// Closing the main window where no tray exists.
inline const QString QuitQuestion
    = QStringLiteral("Encerrar o DuvCid? As chamadas deixarão de ser registradas.");
inline const QString QuitConfirm = QStringLiteral("Encerrar");
inline const QString StillRunning
    = QStringLiteral("O programa continua identificando as chamadas. Clique no ícone para abrir a janela.");

// The tray icon's menu.
inline const QString TrayShow = QStringLiteral("Mostrar");
inline const QString TrayPhoneBook = QStringLiteral("Agenda");
inline const QString TrayQuit = QStringLiteral("Sair");

// A desk's status bar in place of the serial port: %1 the broker's host, %2 its port; the station.
inline const QString DeskBrokerPanel = QStringLiteral("Broker %1:%2");
inline const QString DeskStationPanel = QStringLiteral("Mesa da estação %1");
inline const QString DeskStationsPanel = QStringLiteral("Mesa das estações %1");

// Device actions in the status bar.
// The clock as sent; "acertado" only once the device has answered after it.
inline const QString ClockSent = QStringLiteral("Relógio enviado ao aparelho: %1");
inline const QString ClockSet = QStringLiteral("Relógio do aparelho acertado: %1");
inline const QString DownloadSaved = QStringLiteral("Download concluído: %1 chamada(s) gravada(s) em %2");
inline const QString DownloadCancel = QStringLiteral("Cancelar download");
inline const QString DownloadCancelled = QStringLiteral(
    "Download cancelado: nenhum arquivo gravado; as chamadas continuam na memória do aparelho");

// The preferences applied: start with the session.
inline const QString AutostartFailed
    = QStringLiteral("Não foi possível alterar o início com o sistema (%1): %2");
inline const QString FolderNotCreated = QStringLiteral("não foi possível criar a pasta %1");

// The status bar's panel of a phone book kept on the office's server (%1: server and database).
inline const QString PhoneBookServerUp = QStringLiteral("Agenda no servidor: conectada");
inline const QString PhoneBookServerDown = QStringLiteral("Agenda no servidor fora do ar: %1");
// At start, until the server first answers.
inline const QString PhoneBookServerConnecting = QStringLiteral("Agenda no servidor: conectando…");
inline const QString PhoneBookServerConnectingTip = QStringLiteral(
    "Até o servidor responder, as chamadas são identificadas com a agenda da última execução.");
inline const QString PhoneBookServerDownTip = QStringLiteral(
    "As chamadas continuam identificadas com a agenda já carregada; alterações de contatos não são "
    "gravadas até o servidor voltar (a conexão é refeita sozinha).");
// %1: how many rows.
inline const QString PhoneBookBadRows
    = QStringLiteral("%1 contatos do servidor tinham valores cortados ou inválidos");
// How the index last followed the server's table. %1: how many contacts.
inline const QString PhoneBookFollowedByRow
    = QStringLiteral("Última alteração de outro computador lida contato a contato (%1 contatos)");
inline const QString PhoneBookReadWholeOtherTable = QStringLiteral(
    "Agenda lida por inteiro: a tabela do servidor foi substituída (restauração ou importação)");
inline const QString PhoneBookReadWholeTooMany
    = QStringLiteral("Agenda lida por inteiro: contatos demais alterados de uma vez");
} // namespace AppMessages
