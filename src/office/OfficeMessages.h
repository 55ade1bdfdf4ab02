#pragma once

#include <QString>

// Texts of the office network that the user sees: why a message from the broker was dropped,
// and what the discovery messages call the station's entities.
namespace OfficeMessages {

// Reasons a call message was not taken as a call; the caller counts them for the status tip.
inline const QString TooLarge = QStringLiteral("mensagem maior que 64 KB");
inline const QString NotJson = QStringLiteral("mensagem não é JSON válido");
inline const QString NotObject = QStringLiteral("mensagem JSON não é um objeto");
// %1 the key.
inline const QString MissingKey = QStringLiteral("campo \"%1\" ausente");
inline const QString WrongType = QStringLiteral("campo \"%1\" com tipo errado");
inline const QString BadValue = QStringLiteral("campo \"%1\" com valor inválido");
inline const QString LineOutOfRange = QStringLiteral("linha fora de 1 a 40");
inline const QString UnknownVersion = QStringLiteral("versão de mensagem desconhecida");

// Outbox and seen-calls files; %1 the file, %2 the reason.
inline const QString OutboxWriteFailed = QStringLiteral("Falha ao gravar %1: %2");
inline const QString OutboxReadFailed = QStringLiteral("Falha ao ler %1: %2");
// The reason given when a call's id or payload would break the outbox's lines.
inline const QString OutboxBadEntry = QStringLiteral("evento inválido");

// The station's destination in the call pipeline (named when it fails).
inline const QString StationDestination = QStringLiteral("Rede do escritório");
// A line state that is not one of the station's lines or says neither busy nor free.
inline const QString BadLineState = QStringLiteral("estado de linha inválido");

// Two stations of one name on a broker. %1 the station, %2 the other installation's id.
inline const QString StationStandsBack = QStringLiteral(
    "Outra estação \"%1\" (instalação %2) já publica neste broker: esta não publica as chamadas");
inline const QString StationRivalSeen
    = QStringLiteral("Outra estação \"%1\" (instalação %2) está no broker: uma delas deve mudar de nome");
// A desk that knows it is missing calls of its station, and when it has them all again; %1 the station.
inline const QString DeskMissingCalls = QStringLiteral("Faltam chamadas da estação %1; pedindo à estação");
inline const QString DeskCallsComplete = QStringLiteral("Chamadas da estação %1 completas novamente");
// %1 how many calls, %2 the station.
inline const QString DeskCallsGone
    = QStringLiteral("%1 chamadas da estação %2 não existem mais na estação e não serão recebidas");
// A message with the followed station's name from another installation: counted, never listed.
inline const QString ForeignInstallation
    = QStringLiteral("mensagem de outra instalação com o nome da estação");
inline const QString BadCatchUp = QStringLiteral("resposta de chamadas perdidas inválida");

// Home-automation entity names.
inline const QString LastCallerName = QStringLiteral("Última chamada");
// %1 the line number.
inline const QString LineName = QStringLiteral("Linha %1");
inline const QString DeviceModel = QStringLiteral("Identificador de chamadas");

} // namespace OfficeMessages
