#pragma once

#include <QString>

// Texts the device link shows to the user.
namespace DeviceMessages {

inline const QString EraseConfirmed = QStringLiteral("!! A MEMÓRIA de chamadas do aparelho foi APAGADA !!\n"
                                                     "   A versão do programa do identificador é: ");
inline const QString EraseQuestion = QStringLiteral("VAI APAGAR A MEMÓRIA DAS\nCHAMADAS DO IDENTIFICADOR !\n"
                                                    "Tem certeza que quer continuar???");
inline const QString DownloadQuestion = QStringLiteral("Pronto para receber os Dados Automáticamente");
inline const QString DownloadDone = QStringLiteral("Download Finalizado\nGravado no Arquivo : ");
inline const QString CommFailure = QStringLiteral("FALHA de Comunicação");
// The download arrived whole but its file could not be written; the device memory still holds it.
inline const QString DownloadNotSaved = QStringLiteral("Não foi possível gravar o arquivo %1: %2\n"
                                                       "As chamadas continuam na memória do aparelho.");

// A call whose number holds what no device sends (one from the office broker, say): the web page
// and the command get nothing of it.
inline const QString NumberRefused
    = QStringLiteral("número recusado: contém caracteres que um identificador de chamadas não envia");

// Port states, for the status bar.
inline const QString PortOpenFailed = QStringLiteral("Não foi possível abrir %1: %2");
inline const QString PortPermissionHint = QStringLiteral(" (o usuário precisa pertencer ao grupo dialout)");
inline const QString PortLost = QStringLiteral("Aparelho desconectado (%1): %2");
// Why the port was lost. The system's own text for a read or resource error is often a stale
// errno ("File exists" after a hang-up), so the program says what it knows.
inline const QString PortStopped = QStringLiteral("a porta parou de responder (cabo ou adaptador retirado?)");
inline const QString PortBack = QStringLiteral("Aparelho reconectado (%1)");
// A port that could not be opened at start is open now.
inline const QString PortFound = QStringLiteral("Aparelho conectado (%1)");

// "Testar comunicação com o aparelho" without the parameters frame in time.
inline const QString NoAnswer = QStringLiteral("O aparelho não respondeu");

// The line panel's lamps and the link images, as a screen reader names them.
inline const QString LineBusy = QStringLiteral("Linha %1 ocupada");
inline const QString LineFree = QStringLiteral("Linha %1 livre");
inline const QString LineUnknown = QStringLiteral("Linha %1: estado desconhecido (estação fora do ar)");
inline const QString LinkSending = QStringLiteral("Enviando ao aparelho");
inline const QString LinkReceiving = QStringLiteral("Recebendo do aparelho");
inline const QString LinkIdle = QStringLiteral("Sem comunicação no momento");
inline const QString LinkPanelName = QStringLiteral("Comunicação com o aparelho: %1");

} // namespace DeviceMessages
