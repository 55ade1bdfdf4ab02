#pragma once

#include <QString>

// Texts of the notification, the caller card, the web address template and the command per call.
namespace NotifyMessages {

inline const QString Received = QStringLiteral("Recebida");
inline const QString Made = QStringLiteral("Efetuada");

inline const QString InvalidAddress = QStringLiteral("endereço inválido: %1");

// Notification
inline const QString OpenCardAction = QStringLiteral("Abrir ficha");
inline const QString LineText = QStringLiteral("Linha %1");
// Body: formatted number, then "Linha 3 · Recebida".
inline const QString BodyText = QStringLiteral("%1\n%2 · %3");

// Command per call (comandos.log and the status bar)
inline const QString CommandLogFile = QStringLiteral("comandos.log");
inline const QString CommandNotStarted = QStringLiteral("Comando não executado: %1 (%2)");
inline const QString CommandMissing = QStringLiteral("o programa não existe");
inline const QString CommandNotExecutable = QStringLiteral("o programa não é executável");
inline const QString CommandExited = QStringLiteral("saída %1");
inline const QString CommandCrashed = QStringLiteral("terminou de forma anormal");
inline const QString CommandKilled = QStringLiteral("encerrado após %1 s sem terminar");

// Caller card
inline const QString CardTitle = QStringLiteral("Ficha de %1");
// Each line of the card names what it shows: "Número: (11) 3333-4444".
inline const QString CardLabelLine = QStringLiteral("%1: %2");
inline const QString CardNumberLabel = QStringLiteral("Número");
inline const QString CardContactLabel = QStringLiteral("Contato");
inline const QString CardOtherPhonesLabel = QStringLiteral("Outros telefones");
inline const QString CardAddressLabel = QStringLiteral("Endereço");
inline const QString CardEmailLabel = QStringLiteral("E-mail");
inline const QString CardHomepageLabel = QStringLiteral("Página");
inline const QString CardNoPageTip = QStringLiteral("Nenhuma página configurada (Configurações)");
inline const QString CardUnknown = QStringLiteral("Número não cadastrado");
inline const QString CardNoCalls = QStringLiteral("Nenhuma chamada deste número nos registros diários.");
inline const QString CardCallsTitle = QStringLiteral("Últimas chamadas");
inline const QString CardEdit = QStringLiteral("&Editar contato");
inline const QString CardRegister = QStringLiteral("Cadastrar");
inline const QString CardOpenPage = QStringLiteral("Abrir &página");
inline const QString CardCopy = QStringLiteral("&Copiar número");
inline const QString CardCopied = QStringLiteral("Número copiado");
inline const QString CardNotes = QStringLiteral("Observações");
inline const QString CardDate = QStringLiteral("Data");
inline const QString CardTime = QStringLiteral("Hora");
inline const QString CardLine = QStringLiteral("Linha");
inline const QString CardDirection = QStringLiteral("Tipo");
// The office's callbacks of the number (on a station or desk only).
inline const QString CardCallbacksTitle = QStringLiteral("Retornos");
inline const QString CardNoCallbacks = QStringLiteral("Nenhum retorno deste número.");
inline const QString CardMarkCallback = QStringLiteral("Marcar para retornar…");

} // namespace NotifyMessages
