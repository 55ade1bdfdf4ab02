/*
 * Holds the fixed texts duvcid-estacao puts on its streams, as Portuguese QString templates whose
 * %1, %2 and %3 places are filled with arg() by the service code. Some templates take another
 * string from here as an argument, such as Role with one of the three role texts, or BrokerState
 * with one of the three broker words.
 */
#pragma once

#include <QString>

// Every line duvcid-estacao writes to standard output (one per event, for the system journal)
// and its usage. Never a password or a secret: addresses without their query, no settings.
namespace StationMessages {

// Its exit statuses must stay in step with what the service's main program returns: 0 after a
// signal, 2 for bad options, 3 when another copy holds the folder.
inline const QString Usage = QStringLiteral(
    "Uso: duvcid-estacao [--dir PASTA]\n"
    "\n"
    "O DuvCid sem janelas, como serviço do sistema: abre o aparelho, acerta o relógio dele,\n"
    "registra as chamadas no registro do dia e as leva à rede do escritório, ao comando por\n"
    "chamada e ao histórico, com as mesmas configurações do DuvCid (config.dvn e DuvCid.conf).\n"
    "Termina com SIGTERM ou SIGINT.\n"
    "\n"
    "Opções:\n"
    "  --dir PASTA    pasta do programa (sem ela, a mesma que o DuvCid escolhe)\n"
    "  -h, --help     mostra este texto\n"
    "  -v, --version  mostra a versão\n"
    "\n"
    "Saída: 0 terminado por sinal, 2 erro de uso, 3 outra cópia do DuvCid usa a pasta.\n");
// %1 is the text of the options that could not be used.
inline const QString BadOptions = QStringLiteral("duvcid-estacao: opções inválidas: %1");
inline const QString NoFolder = QStringLiteral("duvcid-estacao: a pasta %1 não existe");

// Start and end.
inline const QString Started = QStringLiteral("Estação iniciada na pasta %1 (versão %2)");
// %1 is RoleAlone, RoleStation or RoleDesk, the last two already filled in.
inline const QString Role = QStringLiteral("Rede do escritório: %1");
inline const QString RoleAlone = QStringLiteral("sozinho (sem rede)");
// Filled as arg(station name, broker host) then arg(port), so %3 takes the number; RoleDesk is
// filled the same way.
inline const QString RoleStation = QStringLiteral("estação %1, broker %2:%3");
inline const QString RoleDesk = QStringLiteral("mesa da estação %1, broker %2:%3");
inline const QString AlreadyRunning
    = QStringLiteral("Outra cópia do DuvCid já usa a pasta %1: a estação não foi iniciada");
inline const QString Ready = QStringLiteral("Pronta: as chamadas são registradas");
// %1 is the port problem from the port setup's footer, shown when the program is no desk and the
// serial port is not open.
inline const QString ReadyWithoutPort
    = QStringLiteral("Pronta, mas sem o aparelho: %1 (a estação espera que ele apareça)");
inline const QString Stopping = QStringLiteral("Sinal %1 recebido: encerrando");
inline const QString Stopped = QStringLiteral("Estação encerrada");

// Calls: direction, line, number, name.
inline const QString CallReceived = QStringLiteral("Chamada recebida na linha %1: %2 (%3)");
inline const QString CallMade = QStringLiteral("Chamada feita na linha %1: %2 (%3)");
// Appended to the end of CallReceived or CallMade when the call came in late.
inline const QString CallLate = QStringLiteral(" [atrasada]");
// Takes the place of a blank number; a blank name becomes "-" instead.
inline const QString NoNumber = QStringLiteral("sem número");

// The device, the broker, the phone book, the destinations.
inline const QString PortLost = QStringLiteral("Aparelho desconectado: %1");
inline const QString PortBack = QStringLiteral("Aparelho conectado novamente: %1");
inline const QString BrokerState = QStringLiteral("Broker: %1");
// Used in place of BrokerState only when the reason is not blank. %1 is one of the three words
// below, or the raw state number when it matches none of them.
inline const QString BrokerStateWhy = QStringLiteral("Broker: %1 (%2)");
inline const QString BrokerDisconnected = QStringLiteral("desconectado");
inline const QString BrokerConnecting = QStringLiteral("conectando");
inline const QString BrokerConnected = QStringLiteral("conectado");
inline const QString OfficeProblem = QStringLiteral("Rede do escritório: %1");
// Filled as arg(count) then arg(reason): %1 is the running total of dropped messages.
inline const QString OfficeDropped = QStringLiteral("Mensagem descartada (%1 até agora): %2");
// At the end of a run in which the station refused callback requests; %1 "malformado: 3, ...".
inline const QString CallbackRefusals = QStringLiteral("Retornos: pedidos recusados nesta execução: %1");
inline const QString DestinationFailed = QStringLiteral("Falha em %1: %2");
// This and PhoneBookServerDown are written only when the server's reachability changes. %1 is the
// store's location.
inline const QString PhoneBookServerUp = QStringLiteral("Agenda no servidor: conectada (%1)");
inline const QString PhoneBookServerDown = QStringLiteral("Agenda no servidor: sem conexão (%1)");
// %1 is the answer the service took, AnswerCancel, AnswerNo or the escape button's label, and %2
// is the question's text.
inline const QString Question = QStringLiteral("Pergunta sem quem responda (resposta: %1): %2");
inline const QString AnswerCancel = QStringLiteral("Cancelar");
inline const QString AnswerNo = QStringLiteral("Não");
inline const QString Message = QStringLiteral("Aviso: %1");
inline const QString PageNotOpened = QStringLiteral("Página não aberta (o serviço não tem navegador): %1");

// The systemd status line.
inline const QString StatusRecording = QStringLiteral("Registrando chamadas");
// %1 is the monitoring banner text telling why calls are not being recorded.
inline const QString StatusNotRecording = QStringLiteral("Sem registrar chamadas: %1");

} // namespace StationMessages
