/*
 * Checks that describeAttempt turns an ended MQTT connection attempt into the failure kind and the
 * message the user sees. An attempt carries a CONNACK code, the library result, errno, and flags
 * for TLS, protocol 5 and timeout. The table test builds attempts by hand and checks only the kind
 * and that some text exists. The second test pins the exact text for a failed lookup and for a
 * CONNACK refusal.
 */
#include "mqtt/MqttFailure.h"
#include "mqtt/MqttMessages.h"

#include <gtest/gtest.h>

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <cerrno>

namespace {

// The attempts the real-broker tests cannot stage from 127.0.0.1 alone (a name that does not
// resolve, CONNACK refusals other than authentication) and the 3.1.1/5 code split.
TEST(MqttFailure, EachEndedAttemptGetsTheReasonTheUserCanActOn)
{
    // Each row pairs a hand-built attempt with the kind expected; why is streamed into each
    // failure message, so a failing row names itself.
    struct Case {
        const char *why;
        MqttAttempt attempt;
        MqttFailure expected;
    };
    // Builds an attempt from the fields the rows vary; tls and v5 default to false, and every
    // other field, timedOut included, keeps MqttAttempt's default. In the rows, connack -1 goes
    // with attempts that got no CONNACK and 0 with ones the broker accepted.
    auto attempt = [](int connack, int result, int error, bool tls = false, bool v5 = false) {
        MqttAttempt a;
        a.connackCode = connack;
        a.result = result;
        a.error = error;
        a.tls = tls;
        a.v5 = v5;
        return a;
    };
    // The lambda has no timedOut parameter, so this row is built first and flagged by hand; its
    // result is success and it has no CONNACK.
    MqttAttempt timedOut = attempt(-1, MOSQ_ERR_SUCCESS, 0);
    timedOut.timedOut = true;
    const Case cases[] = {
        {"name lookup failed", attempt(-1, MOSQ_ERR_EAI, 0), MqttFailure::HostNotFound},
        {"nothing listens on the port", attempt(-1, MOSQ_ERR_ERRNO, ECONNREFUSED), MqttFailure::BrokerAbsent},
        {"no route to the host", attempt(-1, MOSQ_ERR_ERRNO, EHOSTUNREACH), MqttFailure::BrokerAbsent},
        {"TCP connect timed out", attempt(-1, MOSQ_ERR_ERRNO, ETIMEDOUT), MqttFailure::BrokerAbsent},
        {"other system error is not called absence", attempt(-1, MOSQ_ERR_ERRNO, EMFILE), MqttFailure::Other},
        {"certificate rejected", attempt(-1, MOSQ_ERR_TLS, 0, true), MqttFailure::Tls},
        {"TLS listener hung up in the handshake", attempt(-1, MOSQ_ERR_CONN_LOST, 0, true), MqttFailure::Tls},
        {"plain listener hung up before CONNACK", attempt(-1, MOSQ_ERR_CONN_LOST, 0),
            MqttFailure::BrokerAbsent},
        {"3.1.1 bad user or password",
            attempt(CONNACK_REFUSED_BAD_USERNAME_PASSWORD, MOSQ_ERR_CONN_REFUSED, 0), MqttFailure::Auth},
        {"3.1.1 not authorised", attempt(CONNACK_REFUSED_NOT_AUTHORIZED, MOSQ_ERR_CONN_REFUSED, 0),
            MqttFailure::Auth},
        {"3.1.1 identifier rejected", attempt(CONNACK_REFUSED_IDENTIFIER_REJECTED, MOSQ_ERR_CONN_REFUSED, 0),
            MqttFailure::Refused},
        {"3.1.1 server unavailable", attempt(CONNACK_REFUSED_SERVER_UNAVAILABLE, MOSQ_ERR_CONN_REFUSED, 0),
            MqttFailure::Refused},
        {"5 bad user or password",
            attempt(MQTT_RC_BAD_USERNAME_OR_PASSWORD, MOSQ_ERR_PROTOCOL, 0, false, true), MqttFailure::Auth},
        {"5 not authorised", attempt(MQTT_RC_NOT_AUTHORIZED, MOSQ_ERR_PROTOCOL, 0, false, true),
            MqttFailure::Auth},
        {"5 server busy", attempt(MQTT_RC_SERVER_BUSY, MOSQ_ERR_PROTOCOL, 0, false, true),
            MqttFailure::Refused},
        // 4 is "bad user or password" in 3.1.1 but means nothing of the kind in 5.
        {"5 code 4 is not authentication", attempt(4, MOSQ_ERR_PROTOCOL, 0, false, true),
            MqttFailure::Refused},
        {"accepted connection dropped", attempt(0, MOSQ_ERR_CONN_LOST, 0), MqttFailure::Lost},
        {"accepted TLS connection dropped", attempt(0, MOSQ_ERR_CONN_LOST, 0, true), MqttFailure::Lost},
        {"no CONNACK in time", timedOut, MqttFailure::Timeout},
    };
    for (const Case &c : cases) {
        // Every row uses the same host and port; only the kind is compared exactly, and the text
        // just has to be non-empty.
        const MqttFailureReason r = describeAttempt(c.attempt, QStringLiteral("broker.loja"), 1883);
        EXPECT_EQ(r.failure, c.expected) << c.why;
        EXPECT_FALSE(r.text.isEmpty()) << c.why;
    }
}

TEST(MqttFailure, TextsNameTheBrokerAndTheRefusalCode)
{
    // Only result is set; the expected text is the HostNotFound template filled with the host
    // alone, without the port.
    MqttAttempt lookup;
    lookup.result = MOSQ_ERR_EAI;
    EXPECT_EQ(describeAttempt(lookup, QStringLiteral("broker.loja"), 1883).text,
        MqttMessages::HostNotFound.arg(QStringLiteral("broker.loja")));
    // A 3.1.1 refusal: the expected text joins host and port with a colon and ends with the
    // numeric CONNACK code, 3 for server unavailable.
    MqttAttempt refused;
    refused.connackCode = CONNACK_REFUSED_SERVER_UNAVAILABLE;
    refused.result = MOSQ_ERR_CONN_REFUSED;
    EXPECT_EQ(describeAttempt(refused, QStringLiteral("10.0.0.5"), 8883).text,
        QStringLiteral("O broker em 10.0.0.5:8883 recusou a conexão (código 3)"));
}

} // namespace
