/*
 * Runs one MQTT connection per client on a thread of its own. connectToBroker checks the settings,
 * configures a libmosquitto handle and starts a Worker whose run loop connects and pumps the
 * library until the link fails or stop is set. It then reports why, waits with a doubling back-off
 * and tries again. The library's callbacks fire on that thread and reach the client only through
 * toClient, as queued calls. The client and the thread share the Worker through a shared_ptr, so a
 * thread cut loose by stopWorker keeps it alive until run returns.
 */
#include "mqtt/MqttClient.h"

#include "mqtt/MqttFailure.h"
#include "mqtt/MqttMessages.h"

#include <QMetaObject>

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Several clients may exist; call_once makes the library initialise once per process, whichever
// constructor runs first.
void initLibraryOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

// An encrypted key would make OpenSSL ask on the terminal; we have no terminal, so no password.
int noKeyPassword(char *, int, int, void *)
{
    // OpenSSL takes the returned value as the password length, so zero supplies none and only an
    // unencrypted key can load.
    return 0;
}

} // namespace

// Everything the network thread touches, shared by the client and the thread. The client
// normally joins the thread; one stuck in a name lookup or a TCP connect to a silent host is
// cut loose instead (client set to null under the mutex), so closing never waits on the network.
struct MqttClient::Worker {
    // Guards client: stopWorker writes it on the client's thread and toClient reads it on the
    // network thread.
    std::mutex clientMutex;
    MqttClient *client = nullptr;
    // Set by the thread's wrapper after run returns and read by stopWorker; both use waitMutex and
    // finishedCv for it, not clientMutex.
    bool finished = false;
    std::condition_variable finishedCv;
    MqttSettings settings;
    mosquitto *mosq = nullptr;
    std::thread thread;
    // Checked by run between attempts and between loop passes; set under waitMutex so waitFor's
    // predicate cannot miss it.
    std::atomic<bool> stop {false};
    std::mutex waitMutex;
    std::condition_variable wake;
    // Appended to by subscribe on the client's thread and read by onConnect on the network thread.
    std::mutex subscriptionsMutex;
    QList<std::pair<QByteArray, int>> subscriptions;
    // CONNACK code of the current attempt, -1 before it arrives; set by the library's callback.
    std::atomic<int> connackCode {-1};

    // The worker owns the handle, so a failed connectToBroker or the detached thread's last
    // reference frees it.
    ~Worker()
    {
        if (mosq)
            mosquitto_destroy(mosq);
    }

    QString address() const { return settings.host; }

    // Runs f on the client's thread, unless the client has since let this worker go.
    template<typename F> void toClient(F f)
    {
        // Holding the lock across the post keeps stopWorker from nulling client between the check
        // and the call.
        std::lock_guard lock(clientMutex);
        if (!client)
            return;
        MqttClient *c = client;
        QMetaObject::invokeMethod(
            c,
            [c, w = this, f = std::move(f)] {
                // Checked again on arrival: a call queued by a worker that a later connectToBroker
                // or stopWorker has replaced is dropped.
                if (c->m_worker.get() == w)
                    f(c);
            },
            Qt::QueuedConnection);
    }

    void post(State state, Failure failure, const QString &reason)
    {
        toClient([state, failure, reason](MqttClient *c) { c->setState(state, failure, reason); });
    }

    void waitFor(int ms)
    {
        std::unique_lock lock(waitMutex);
        // Returns early once stop is set; stopWorker notifies wake under the same mutex, so the
        // wake-up is not lost.
        wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stop.load(); });
    }

    int connectOnce()
    {
        mosquitto_property *props = nullptr;
        if (settings.protocol == MqttSettings::Protocol::V5 && !settings.cleanSession) {
            // MQTT 5 ends a session at disconnect unless told otherwise; a desk wants it kept.
            mosquitto_property_add_int32(&props, MQTT_PROP_SESSION_EXPIRY_INTERVAL, UINT32_MAX);
        }
        const QByteArray host = settings.host.toUtf8();
        // No bind address; props carry only the MQTT 5 session expiry and are freed right after,
        // whether the call succeeded or not.
        const int rc = mosquitto_connect_bind_v5(
            mosq, host.constData(), settings.port, settings.keepAliveSeconds, nullptr, props);
        mosquitto_property_free_all(&props);
        return rc;
    }

    void run()
    {
        using Clock = std::chrono::steady_clock;
        // Back-off in ms: with min 1000 and max 30000 the waits run 1000, 2000, 4000, 8000, 16000,
        // 30000, then stay at 30000.
        int delay = settings.reconnectMinMs;
        const QString connecting = MqttMessages::StateConnecting.arg(settings.host).arg(settings.port);
        while (!stop) {
            post(State::Connecting, Failure::None, connecting);
            // Reset per attempt so a CONNACK from an earlier attempt is not taken as this one's
            // answer.
            connackCode = -1;
            // errno is cleared before and copied right after each library call, so a value left by
            // some other call is not blamed on this one.
            errno = 0;
            int rc = connectOnce();
            int err = errno;
            bool timedOut = false;
            if (rc == MOSQ_ERR_SUCCESS) {
                // The deadline only limits the wait for CONNACK; once one arrives the loop runs
                // until the link fails or stop is set.
                const auto deadline = Clock::now() + std::chrono::milliseconds(settings.connectTimeoutMs);
                while (!stop) {
                    errno = 0;
                    // At most 100 ms per pass, so stop is noticed within about that long while
                    // connected.
                    rc = mosquitto_loop(mosq, 100, 1);
                    err = errno;
                    if (rc != MOSQ_ERR_SUCCESS)
                        break;
                    if (connackCode < 0 && Clock::now() > deadline) {
                        timedOut = true;
                        break;
                    }
                }
            }
            // A stop from stopWorker ends without a report; the client sets its own Disconnected
            // state.
            if (stop)
                break;
            // Ends this attempt in the library before the failure is described and the next
            // connect is tried.
            mosquitto_disconnect(mosq);
            MqttAttempt attempt;
            attempt.connackCode = connackCode;
            attempt.result = rc;
            attempt.error = err;
            attempt.timedOut = timedOut;
            attempt.tls = settings.useTls();
            attempt.v5 = settings.protocol == MqttSettings::Protocol::V5;
            const MqttFailureReason reason = describeAttempt(attempt, settings.host, settings.port);
            post(State::Disconnected, reason.failure, reason.text);
            // A connection that was accepted starts the back-off over.
            if (connackCode == 0)
                delay = settings.reconnectMinMs;
            // waitFor returns early on stop, so a long back-off does not hold up stopWorker.
            waitFor(delay);
            // Doubled after the wait, so after an accepted connection the first retry waits the
            // minimum and the next twice that.
            delay = std::min(delay * 2, settings.reconnectMaxMs);
        }
        // The flush loop below runs at most 10 passes of 20 ms, about 200 ms, and stops at the
        // first error.
        if (mosquitto_disconnect(mosq) == MOSQ_ERR_SUCCESS) {
            // Let the loop write the DISCONNECT, so the broker does not publish the last will.
            for (int i = 0; i < 10 && mosquitto_loop(mosq, 20, 1) == MOSQ_ERR_SUCCESS; ++i) { }
        }
    }

    // Called from mosquitto_loop on the network thread; the code it stores drives run's timeout
    // check and the failure classification.
    static void onConnect(mosquitto *mosq, void *obj, int rc)
    {
        auto *w = static_cast<Worker *>(obj);
        w->connackCode = rc;
        if (rc != 0)
            return;
        {
            // Every accepted connection renews all subscriptions so far, including ones added
            // while disconnected.
            std::lock_guard lock(w->subscriptionsMutex);
            for (const auto &[topic, qos] : w->subscriptions)
                mosquitto_subscribe(mosq, nullptr, topic.constData(), qos);
        }
        // Posted only on acceptance; a refusal reaches the client through run's Disconnected
        // report.
        w->post(State::Connected, Failure::None,
            MqttMessages::StateConnected.arg(w->settings.host).arg(w->settings.port));
    }

    static void onPublish(mosquitto *, void *obj, int mid)
    {
        static_cast<Worker *>(obj)->toClient([mid](MqttClient *c) { emit c->published(mid); });
    }

    static void onMessage(mosquitto *, void *obj, const mosquitto_message *message)
    {
        // Topic and payload are copied into Qt types before queuing, since the call runs later on
        // another thread.
        const QString topic = QString::fromUtf8(message->topic);
        const QByteArray payload(static_cast<const char *>(message->payload), message->payloadlen);
        const bool retained = message->retain;
        static_cast<Worker *>(obj)->toClient(
            [topic, payload, retained](MqttClient *c) { emit c->messageReceived(topic, payload, retained); });
    }
};

MqttClient::MqttClient(QObject *parent)
    : QObject(parent)
{
    initLibraryOnce();
}

MqttClient::~MqttClient()
{
    // After this the worker can no longer reach this object: its thread has ended or its client
    // pointer is null.
    stopWorker();
}

void MqttClient::setState(State state, Failure failure, const QString &reason)
{
    m_state = state;
    m_failure = failure;
    // Only a Disconnected state keeps the reason as errorString; while Connecting or Connected the
    // reason is the broker address.
    m_errorString = state == State::Disconnected ? reason : QString();
    emit stateChanged(state, reason);
}

bool MqttClient::connectToBroker(const MqttSettings &settings)
{
    // Any previous worker is stopped first, so at most one thread drives this client and every
    // failure below leaves it Disconnected with none.
    stopWorker();
    auto fail = [this](Failure failure, const QString &reason) {
        setState(State::Disconnected, failure, reason);
        return false;
    };
    if (settings.host.trimmed().isEmpty())
        return fail(Failure::InvalidSettings, MqttMessages::InvalidSettings.arg(MqttMessages::NoHost));
    if (settings.port < 1 || settings.port > 65535)
        return fail(Failure::InvalidSettings,
            MqttMessages::InvalidSettings.arg(MqttMessages::BadPort.arg(settings.port)));

    auto worker = std::make_shared<Worker>();
    worker->client = this;
    worker->settings = settings;
    const QByteArray id = settings.clientId.toUtf8();
    // A persistent session needs a fixed id; the library refuses an empty one without clean session.
    worker->mosq
        = mosquitto_new(id.isEmpty() ? nullptr : id.constData(), settings.cleanSession, worker.get());
    // On this and each later failure, worker goes out of scope and its destructor frees mosq.
    if (!worker->mosq)
        return fail(Failure::InvalidSettings, MqttMessages::InvalidSettings.arg(settings.clientId));
    mosquitto *mosq = worker->mosq;
    const bool v5 = settings.protocol == MqttSettings::Protocol::V5;
    mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION, v5 ? MQTT_PROTOCOL_V5 : MQTT_PROTOCOL_V311);
    // Small messages answered by small messages (a request, its acknowledgement, the new state):
    // Nagle's algorithm would hold each behind the last one's delayed acknowledgement.
    mosquitto_int_option(mosq, MOSQ_OPT_TCP_NODELAY, 1);
    // Our own thread runs the loop: publish() from this thread only queues and wakes it.
    mosquitto_threaded_set(mosq, true);
    // Callbacks receive worker.get() as obj, the pointer given to mosquitto_new.
    mosquitto_connect_callback_set(mosq, &Worker::onConnect);
    mosquitto_publish_callback_set(mosq, &Worker::onPublish);
    mosquitto_message_callback_set(mosq, &Worker::onMessage);

    // An empty username means no login; an empty password is sent as none rather than as an empty
    // string.
    if (!settings.username.isEmpty()) {
        const QByteArray user = settings.username.toUtf8();
        const QByteArray pass = settings.password.toUtf8();
        mosquitto_username_pw_set(
            mosq, user.constData(), settings.password.isEmpty() ? nullptr : pass.constData());
    }
    if (settings.useTls()) {
        const QByteArray ca = settings.caFile.toLocal8Bit();
        const QByteArray cert = settings.certFile.toLocal8Bit();
        const QByteArray key = settings.keyFile.toLocal8Bit();
        // A client certificate is used only when both it and its key are given; one without the
        // other is ignored.
        const bool withCert = !settings.certFile.isEmpty() && !settings.keyFile.isEmpty();
        const int rc = mosquitto_tls_set(mosq, ca.constData(), nullptr, withCert ? cert.constData() : nullptr,
            withCert ? key.constData() : nullptr, &noKeyPassword);
        if (rc != MOSQ_ERR_SUCCESS)
            return fail(Failure::Tls, MqttMessages::TlsFilesInvalid);
    }
    if (!settings.willTopic.isEmpty()) {
        const QByteArray topic = settings.willTopic.toUtf8();
        const int rc = mosquitto_will_set(mosq, topic.constData(), int(settings.willPayload.size()),
            settings.willPayload.constData(), settings.willQos, settings.willRetain);
        if (rc != MOSQ_ERR_SUCCESS)
            return fail(Failure::InvalidSettings, MqttMessages::InvalidSettings.arg(settings.willTopic));
    }
    // The worker starts with every subscription made so far, which onConnect renews.
    worker->subscriptions = m_subscriptions;
    m_worker = std::move(worker);
    // The thread holds its own reference to the worker, so it stays valid after stopWorker
    // detaches the thread and resets m_worker.
    m_worker->thread = std::thread([w = m_worker] {
        w->run();
        // finished is set under waitMutex, the mutex stopWorker waits with, so its predicate sees
        // it.
        std::lock_guard lock(w->waitMutex);
        w->finished = true;
        w->finishedCv.notify_all();
    });
    return true;
}

void MqttClient::stopWorker()
{
    if (!m_worker)
        return;
    bool finished = false;
    {
        std::unique_lock lock(m_worker->waitMutex);
        m_worker->stop = true;
        m_worker->wake.notify_all();
        // Waits at most two seconds: enough for run to notice stop in a loop pass or in waitFor,
        // not for a blocking name lookup or connect.
        finished = m_worker->finishedCv.wait_for(
            lock, std::chrono::seconds(2), [this] { return m_worker->finished; });
    }
    if (finished) {
        m_worker->thread.join();
    } else {
        // Nulling client under clientMutex turns every later toClient from the detached thread
        // into a no-op.
        std::lock_guard lock(m_worker->clientMutex);
        m_worker->client = nullptr;
        m_worker->thread.detach();
    }
    m_worker.reset();
}

void MqttClient::disconnectFromBroker()
{
    const bool wasRunning = bool(m_worker);
    stopWorker();
    // Reports once: a second call, with no worker and the state already Disconnected, emits
    // nothing.
    if (wasRunning || m_state != State::Disconnected)
        setState(State::Disconnected, Failure::None, MqttMessages::StateDisconnected);
}

int MqttClient::publish(const QString &topic, const QByteArray &payload, int qos, bool retain)
{
    if (!m_worker)
        return -1;
    int mid = 0;
    const QByteArray t = topic.toUtf8();
    const int rc = mosquitto_publish(
        m_worker->mosq, &mid, t.constData(), int(payload.size()), payload.constData(), qos, retain);
    // Without a connection the library still queues a QoS 1 or 2 message (and says NO_CONN);
    // it goes out after the next CONNACK.
    if (rc == MOSQ_ERR_SUCCESS || (rc == MOSQ_ERR_NO_CONN && qos > 0))
        return mid;
    return -1;
}

bool MqttClient::subscribe(const QString &topic, int qos)
{
    const QByteArray t = topic.toUtf8();
    // Invalid filters and QoS outside 0 to 2 are refused before being stored, so onConnect never
    // renews one.
    if (mosquitto_sub_topic_check(t.constData()) != MOSQ_ERR_SUCCESS || qos < 0 || qos > 2)
        return false;
    // Kept on the client too, so the worker of a later connectToBroker starts with it.
    m_subscriptions.append({t, qos});
    if (!m_worker)
        return true;
    {
        std::lock_guard lock(m_worker->subscriptionsMutex);
        m_worker->subscriptions.append({t, qos});
    }
    // When not connected the stored copy is enough: onConnect subscribes on the next connection.
    if (m_state == State::Connected)
        mosquitto_subscribe(m_worker->mosq, nullptr, t.constData(), qos);
    return true;
}
