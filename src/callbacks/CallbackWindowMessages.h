#pragma once

#include <QString>

// Texts of the desk's windows for the office's callback list: the "Retornos" window, its
// dialogs, the caller card's lines, the status bar, the tray and the statistics.
namespace CallbackWindowMessages {

inline const QString MenuCaption = QStringLiteral("&Retornos");
inline const QString WindowTitle = QStringLiteral("Retornos");

// The list's columns.
inline const QString ColumnAskedAt = QStringLiteral("Pedido em");
inline const QString ColumnNumber = QStringLiteral("Número");
inline const QString ColumnName = QStringLiteral("Nome");
inline const QString ColumnAskedBy = QStringLiteral("Pedido por");
inline const QString ColumnNote = QStringLiteral("Anotação");
inline const QString ColumnState = QStringLiteral("Situação");
// Between the state and "ligou de novo às 11:05".
inline const QString StateSeparator = QStringLiteral(" · ");
// A message's "Nome"; %1 the name of the desk that wrote it. Also the notification's title.
inline const QString MessageFrom = QStringLiteral("Recado de %1");

// Buttons.
inline const QString Take = QStringLiteral("Vou retornar");
inline const QString Conclude = QStringLiteral("Concluído…");
inline const QString GiveBack = QStringLiteral("Devolver");
inline const QString MarkRead = QStringLiteral("Marcar como lido");
inline const QString NewMessage = QStringLiteral("Novo recado…");
inline const QString Sent = QStringLiteral("Pedido enviado.");

// "Concluir retorno".
inline const QString ConcludeTitle = QStringLiteral("Concluir retorno");
inline const QString ConcludeButton = QStringLiteral("Concluir");
inline const QString NoteName = QStringLiteral("Anotação");
inline const QString Cancel = QStringLiteral("Cancelar");

// "Marcar para retornar" (call-row menu, caller card).
inline const QString MarkEntry = QStringLiteral("Marcar para retornar…");
inline const QString MarkTitle = QStringLiteral("Marcar para retornar");
inline const QString MarkButton = QStringLiteral("Marcar");
inline const QString OptionalNoteName = QStringLiteral("Anotação (opcional)");
// %1 the number (formatted), %2 the name or "-", %3 the call's dd/MM hh:mm.
inline const QString MarkCall = QStringLiteral("Chamada de %1 (%2), %3");

// "Novo recado".
inline const QString MessageTitle = QStringLiteral("Novo recado");
inline const QString MessageTo = QStringLiteral("Para:");
inline const QString AllDesks = QStringLiteral("Todas as mesas");
inline const QString MessageName = QStringLiteral("Recado");
inline const QString SendButton = QStringLiteral("Enviar");

// Status bar and tray; %1 the count.
inline const QString StatusCount = QStringLiteral("Retornos: %1");
inline const QString StatusTip = QStringLiteral("Retornos pendentes ou em andamento na lista do escritório");
inline const QString TrayLine = QStringLiteral("%1 retornos pendentes");

// The caller card's line for each callback of the number. %1 who, %2 dd/MM, %3 hh:mm.
inline const QString CardPending = QStringLiteral("pendente desde %2 %3, pedido por %1");
inline const QString CardTaken = QStringLiteral("retornando — %1, desde %3 (pedido em %2)");
// %1 who, %2 dd/MM, %3 the result ("não atendeu") or the note.
inline const QString CardDone = QStringLiteral("retornado por %1 em %2: %3");
// A result with a note besides: %1 the result, %2 the note.
inline const QString CardResultWithNote = QStringLiteral("%1 (%2)");

// Statistics' tab "Retornos" per day.
inline const QString StatsTab = QStringLiteral("Retornos");
inline const QString StatsDay = QStringLiteral("Dia");
inline const QString StatsAsked = QStringLiteral("Pedidos");
inline const QString StatsDone = QStringLiteral("Concluídos");
inline const QString StatsAverage = QStringLiteral("Tempo médio até o retorno");
inline const QString StatsTotal = QStringLiteral("Total");
// An average under an hour: %1 minutes; from an hour on: %1 hours, %2 minutes (two digits).
inline const QString Minutes = QStringLiteral("%1 min");
inline const QString HoursMinutes = QStringLiteral("%1 h %2 min");

} // namespace CallbackWindowMessages
