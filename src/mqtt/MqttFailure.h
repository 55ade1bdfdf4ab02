#pragma once

#include <QString>

// Why a connection to the broker failed or ended.
enum class MqttFailure {
    None,
    InvalidSettings,
    HostNotFound,
    BrokerAbsent,
    Refused,
    Tls,
    Auth,
    Timeout,
    Lost,
    Other,
};

// How one connection attempt ended, as libmosquitto reported it.
struct MqttAttempt {
    int connackCode = -1; // -1: no CONNACK arrived
    int result = 0; // MOSQ_ERR_* of the connect or of the loop call that ended it
    int error = 0; // errno right after that call
    bool timedOut = false;
    bool tls = false;
    bool v5 = false;
};

struct MqttFailureReason {
    MqttFailure failure = MqttFailure::None;
    QString text;
};

// Sorts an ended attempt into the reasons the user can act on, with the Portuguese text.
MqttFailureReason describeAttempt(const MqttAttempt &attempt, const QString &host, int port);
