/*
 * Wraps a libmosquitto client behind the MessageBroker interface. Start builds the client with
 * this object as its user data, applies the login, TLS, last will, TCP_NODELAY and reconnect
 * pauses, registers three static callbacks, then begins an asynchronous connect and starts the
 * library's network thread. The static callbacks cast the user data back to the broker and, under
 * mutex_, forward to the Events given to Start. Stop disconnects, waits for the thread and then
 * empties those events under the same lock. Publish and Subscribe pass straight to the client at
 * QoS 1 and report failures in the library's words.
 */
#include "backends/mosquitto/MosquittoBroker.h"

#include <mosquitto.h>

#include <cerrno>
#include <cstring>

namespace {

// libmosquitto's global state, set up once for the process.
void InitLibrary()
{
    // The function-local static runs mosquitto_lib_init on the first construction only, and C++
    // makes that first call thread-safe; later brokers just reuse it.
    static const int done = mosquitto_lib_init();
    (void)done;
}

// The library's words for rc, without their full stop.
std::string ErrorText(int rc)
{
    // MOSQ_ERR_ERRNO means the cause is in errno, so the system's text is used; any other code
    // gets the library's text. The trailing full stop is dropped so the text can sit inside a
    // longer message.
    std::string text = rc == MOSQ_ERR_ERRNO ? std::strerror(errno) : mosquitto_strerror(rc);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

}  // namespace

MosquittoBroker::MosquittoBroker(BrokerSettings settings) : settings_(std::move(settings))
{
    InitLibrary();
}

MosquittoBroker::~MosquittoBroker()
{
    // Stop ends the network thread, when Start left one running, before the client it uses is
    // freed; client_ stays null when Start never ran or mosquitto_new failed.
    Stop();
    if (client_)
        mosquitto_destroy(client_);
}

bool MosquittoBroker::Start(Events events, std::string& error)
{
    events_ = std::move(events);
    // An empty clientId passes null, so the library makes up an id (allowed because clean session
    // is true); this is the user data each static callback gets back.
    client_ = mosquitto_new(settings_.clientId.empty() ? nullptr : settings_.clientId.c_str(), true, this);
    if (!client_) {
        error = "cannot make an MQTT client: " + std::string(std::strerror(errno));
        return false;
    }
    // Each setup step runs only while all earlier ones succeeded, so rc ends up holding the first
    // failure.
    int rc = MOSQ_ERR_SUCCESS;
    if (!settings_.username.empty())
        rc = mosquitto_username_pw_set(client_, settings_.username.c_str(),
                                       settings_.password.empty() ? nullptr : settings_.password.c_str());
    // Without a CA file the CA path /etc/ssl/certs is given instead, so the system's certificates
    // verify the broker.
    if (rc == MOSQ_ERR_SUCCESS && settings_.tls)
        rc = mosquitto_tls_set(client_, settings_.caFile.empty() ? nullptr : settings_.caFile.c_str(),
                               settings_.caFile.empty() ? "/etc/ssl/certs" : nullptr, nullptr, nullptr,
                               nullptr);
    // The will goes out at QoS 1 and retained, so a subscriber that arrives later still sees it.
    if (rc == MOSQ_ERR_SUCCESS && !settings_.willTopic.empty())
        rc = mosquitto_will_set(client_, settings_.willTopic.c_str(), int(settings_.willPayload.size()),
                                settings_.willPayload.data(), 1, true);
    // Commands and results are small packets: none waits for another.
    if (rc == MOSQ_ERR_SUCCESS)
        rc = mosquitto_int_option(client_, MOSQ_OPT_TCP_NODELAY, 1);
    // The final true makes the pauses grow exponentially from the least to the most: with 1 and 30
    // they run 1, 2, 4, 8, 16, 30, 30 seconds.
    if (rc == MOSQ_ERR_SUCCESS)
        rc = mosquitto_reconnect_delay_set(client_, unsigned(settings_.reconnectMinSeconds),
                                           unsigned(settings_.reconnectMaxSeconds), true);
    if (rc != MOSQ_ERR_SUCCESS) {
        error = "cannot set up the MQTT client: " + ErrorText(rc);
        return false;
    }
    // The callbacks are set before connecting so the first connect result is not missed.
    mosquitto_connect_callback_set(client_, &MosquittoBroker::OnConnect);
    mosquitto_disconnect_callback_set(client_, &MosquittoBroker::OnDisconnect);
    mosquitto_message_callback_set(client_, &MosquittoBroker::OnMessage);

    // A broker that is not there yet is no reason to stop: the network
    // thread keeps trying.
    rc = mosquitto_connect_async(client_, settings_.host.c_str(), settings_.port, settings_.keepAliveSeconds);
    // A failed first attempt is only reported through disconnected; Start still starts the thread,
    // which keeps retrying.
    if (rc != MOSQ_ERR_SUCCESS && events_.disconnected)
        events_.disconnected("cannot connect to " + settings_.host + ":" + std::to_string(settings_.port) +
                             ": " + ErrorText(rc));
    rc = mosquitto_loop_start(client_);
    if (rc != MOSQ_ERR_SUCCESS) {
        error = "cannot start the MQTT client's thread: " + ErrorText(rc);
        return false;
    }
    // Set only once the thread runs, so Stop skips the disconnect and the wait for a client whose
    // thread never started.
    running_ = true;
    return true;
}

void MosquittoBroker::Stop()
{
    if (!running_)
        return;
    running_ = false;
    // The disconnect lets the network thread leave its loop; loop_stop without force then waits
    // for it to end.
    mosquitto_disconnect(client_);
    mosquitto_loop_stop(client_, false);
    // Emptying the events under the callbacks' lock keeps any later callback from calling into
    // them.
    std::lock_guard<std::mutex> lock(mutex_);
    events_ = {};
}

bool MosquittoBroker::Publish(const std::string& topic, const std::string& payload, bool retain,
                              std::string& error)
{
    // QoS 1 and no message id wanted; retain asks the broker to keep the payload as the topic's
    // last value.
    const int rc =
        mosquitto_publish(client_, nullptr, topic.c_str(), int(payload.size()), payload.data(), 1, retain);
    if (rc == MOSQ_ERR_SUCCESS)
        return true;
    error = ErrorText(rc);
    return false;
}

bool MosquittoBroker::Subscribe(const std::string& filter, std::string& error)
{
    // rc covers only handing the request to the client; the broker's answer is not awaited here.
    const int rc = mosquitto_subscribe(client_, nullptr, filter.c_str(), 1);
    if (rc == MOSQ_ERR_SUCCESS)
        return true;
    error = ErrorText(rc);
    return false;
}

void MosquittoBroker::OnConnect(mosquitto*, void* self, int rc)
{
    auto* broker = static_cast<MosquittoBroker*>(self);
    std::lock_guard<std::mutex> lock(broker->mutex_);
    // rc 0 is an accepted connection; any other value is the broker's refusal code, put into words
    // below.
    if (rc == 0) {
        if (broker->events_.connected)
            broker->events_.connected();
    } else if (broker->events_.disconnected) {
        std::string why = mosquitto_connack_string(rc);  // its words name the reason
        if (!why.empty() && why.back() == '.')
            why.pop_back();
        broker->events_.disconnected("the broker refused the connection: " + why);
    }
}

void MosquittoBroker::OnDisconnect(mosquitto*, void* self, int rc)
{
    auto* broker = static_cast<MosquittoBroker*>(self);
    std::lock_guard<std::mutex> lock(broker->mutex_);
    // rc 0 is a disconnect asked for through mosquitto_disconnect, as Stop does, and is not
    // reported.
    if (rc != 0 && broker->events_.disconnected)
        broker->events_.disconnected("lost the connection to the broker: " + ErrorText(rc));
}

void MosquittoBroker::OnMessage(mosquitto*, void* self, const mosquitto_message* message)
{
    auto* broker = static_cast<MosquittoBroker*>(self);
    std::lock_guard<std::mutex> lock(broker->mutex_);
    // A message is dropped when no handler is set or it carries no topic.
    if (!broker->events_.message || !message->topic)
        return;
    std::string payload;
    // The payload is copied into a string before the handler runs; a null or empty payload gives
    // an empty string.
    if (message->payload && message->payloadlen > 0)
        payload.assign(static_cast<const char*>(message->payload), size_t(message->payloadlen));
    broker->events_.message(message->topic, payload);
}
