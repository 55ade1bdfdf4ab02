/*
 * Holds every user-facing status and failure text of the broker connection as inline constants, so
 * all translation units share one definition of each. The %1, %2 and %3 markers are meant to be
 * filled with QString::arg, and each comment above a text says what its markers take.
 */
#pragma once

#include <QString>

// Texts the broker connection shows to the user (status bar, "Testar conexão").
namespace MqttMessages {

inline const QString StateDisconnected = QStringLiteral("Desconectado do broker");
// %1 the reason of the last failure.
inline const QString StateDisconnectedBecause = QStringLiteral("Desconectado do broker: %1");
// %1 takes the host and %2 the port, as in StateConnected below.
inline const QString StateConnecting = QStringLiteral("Conectando ao broker %1:%2…");
inline const QString StateConnected = QStringLiteral("Conectado ao broker %1:%2");

// Why a connection failed or ended; %1 is the host, %2 the port.
inline const QString HostNotFound = QStringLiteral("Servidor %1 não encontrado (verifique o nome do broker)");
inline const QString BrokerAbsent
    = QStringLiteral("Nenhum broker respondendo em %1:%2 (o broker está ligado? a porta está certa?)");
// %3 takes the code that came with the refusal, after the host and the port.
inline const QString ConnectionRefused = QStringLiteral("O broker em %1:%2 recusou a conexão (código %3)");
inline const QString TlsFailure
    = QStringLiteral("Falha na conexão segura (TLS) com %1:%2: o certificado do broker não foi aceito "
                     "(verifique o arquivo da autoridade certificadora e o nome do servidor)");
// Unlike TlsFailure, this takes no arguments.
inline const QString TlsFilesInvalid
    = QStringLiteral("Arquivos de certificado inválidos ou ilegíveis (autoridade, certificado ou chave)");
inline const QString AuthRefused = QStringLiteral("O broker recusou o usuário ou a senha");
inline const QString ConnectionLost = QStringLiteral("Conexão com o broker %1:%2 perdida");
inline const QString ConnectTimeout = QStringLiteral("O broker em %1:%2 não respondeu a tempo");
// %1 takes a detail such as NoHost or BadPort.
inline const QString InvalidSettings = QStringLiteral("Configuração do broker inválida: %1");
inline const QString NoHost = QStringLiteral("nenhum servidor informado");
// %1 takes the rejected port.
inline const QString BadPort = QStringLiteral("porta %1 fora do intervalo 1 a 65535");
// %3 takes the detail of a failure that fits none of the texts above.
inline const QString OtherFailure = QStringLiteral("Falha na conexão com o broker %1:%2: %3");

} // namespace MqttMessages
