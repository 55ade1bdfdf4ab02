#pragma once

#include "callbacks/CallbackItem.h"

#include <QList>
#include <QString>
#include <QStringList>

// How callbacks read outside the "Retornos" list: one line each on the caller card ("retornado
// por Ana em 03/12: não atendeu", "pendente desde 05/12 14:07, pedido por Bia · ligou de novo às
// 11:05") and the title of a message's notification.
namespace CallbackTexts {

QString cardLine(const CallbackItem &item);
// The callbacks of a number for its caller card: the published ones and those from the
// station's archive together, each once (the published state wins), oldest first; messages are
// left out.
QList<CallbackItem> ofNumber(const QList<CallbackItem> &published, const QList<CallbackItem> &archived);
QStringList cardLines(const QList<CallbackItem> &items);
// "Recado de Bia".
QString messageTitle(const CallbackItem &message);

} // namespace CallbackTexts
