/*
 * Turns the outcome of one connection attempt into a failure kind and the message shown for it.
 * classify decides the kind in order: a CONNACK code first, then the connect timeout, then the
 * library's result and, for system errors, errno. describeAttempt fills the matching MqttMessages
 * text with host and port. For example, no CONNACK, no timeout, MOSQ_ERR_ERRNO and ECONNREFUSED
 * give BrokerAbsent.
 */
#include "mqtt/MqttFailure.h"

#include "mqtt/MqttMessages.h"

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <cerrno>
#include <cstring>

namespace {

// MQTT 5 and 3.1.1 number their refusal codes differently, so the version picks which pair counts
// as a login refusal.
bool isAuthRefusal(int connackCode, bool v5)
{
    if (v5)
        return connackCode == MQTT_RC_BAD_USERNAME_OR_PASSWORD || connackCode == MQTT_RC_NOT_AUTHORIZED;
    return connackCode == CONNACK_REFUSED_BAD_USERNAME_PASSWORD
        || connackCode == CONNACK_REFUSED_NOT_AUTHORIZED;
}

// These errno values mean nothing answered at host and port; any other system error becomes Other.
bool isAbsenceErrno(int err)
{
    return err == ECONNREFUSED || err == EHOSTUNREACH || err == ENETUNREACH || err == ETIMEDOUT
        || err == ECONNRESET;
}

std::pair<MqttFailure, int> classify(const MqttAttempt &a)
{
    // A CONNACK of 0 means the broker accepted, so whatever ended the attempt later is a lost
    // connection.
    if (a.connackCode == 0)
        return {MqttFailure::Lost, 0};
    if (a.connackCode > 0)
        return {isAuthRefusal(a.connackCode, a.v5) ? MqttFailure::Auth : MqttFailure::Refused, a.connackCode};
    if (a.timedOut)
        return {MqttFailure::Timeout, 0};
    // Reached only with no CONNACK and no timeout, so result comes from the connect call or the
    // last loop pass.
    switch (a.result) {
    case MOSQ_ERR_EAI:
        return {MqttFailure::HostNotFound, 0};
    case MOSQ_ERR_TLS:
        return {MqttFailure::Tls, 0};
    case MOSQ_ERR_CONN_LOST:
    case MOSQ_ERR_NO_CONN:
        // A TLS listener that drops the handshake looks like a closed connection.
        return {a.tls ? MqttFailure::Tls : MqttFailure::BrokerAbsent, 0};
    case MOSQ_ERR_ERRNO:
        if (isAbsenceErrno(a.error))
            return {MqttFailure::BrokerAbsent, 0};
        return {MqttFailure::Other, a.result};
    default:
        return {MqttFailure::Other, a.result};
    }
}

} // namespace

MqttFailureReason describeAttempt(const MqttAttempt &attempt, const QString &host, int port)
{
    const auto [failure, detail] = classify(attempt);
    const QString p = QString::number(port);
    switch (failure) {
    case MqttFailure::HostNotFound:
        return {failure, MqttMessages::HostNotFound.arg(host)};
    case MqttFailure::BrokerAbsent:
        return {failure, MqttMessages::BrokerAbsent.arg(host, p)};
    case MqttFailure::Refused:
        return {failure, MqttMessages::ConnectionRefused.arg(host, p, QString::number(detail))};
    case MqttFailure::Tls:
        return {failure, MqttMessages::TlsFailure.arg(host, p)};
    case MqttFailure::Auth:
        return {failure, MqttMessages::AuthRefused};
    case MqttFailure::Timeout:
        return {failure, MqttMessages::ConnectTimeout.arg(host, p)};
    case MqttFailure::Lost:
        return {failure, MqttMessages::ConnectionLost.arg(host, p)};
    case MqttFailure::Other: {
        // detail holds the library result here; for system errors errno's own text replaces the
        // library's generic one.
        QString why = QString::fromLocal8Bit(mosquitto_strerror(detail));
        if (detail == MOSQ_ERR_ERRNO)
            why = QString::fromLocal8Bit(strerror(attempt.error));
        return {failure, MqttMessages::OtherFailure.arg(host, p, why)};
    }
    case MqttFailure::InvalidSettings:
    // classify never yields these two, so the text stays empty.
    case MqttFailure::None:
        break;
    }
    return {failure, {}};
}
