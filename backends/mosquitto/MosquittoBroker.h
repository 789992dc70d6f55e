#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "platform/MessageBroker.h"

struct mosquitto;
struct mosquitto_message;

// Where and how to connect: the broker's host and port, TLS with a CA file,
// the login, the client's name and its last will.
struct BrokerSettings {
    std::string host = "localhost";
    int port = 1883;
    bool tls = false;
    std::string caFile;  // with tls; empty: the system's CA certificates
    std::string username;
    std::string password;  // never logged
    std::string clientId;
    std::string willTopic;
    std::string willPayload;
    int keepAliveSeconds = 30;
    int reconnectMinSeconds = 1;
    int reconnectMaxSeconds = 30;
};

// The MQTT client on libmosquitto: its own network thread connects, keeps the
// connection alive and reconnects with pauses doubling from the least to the
// most; the events come on that thread.
class MosquittoBroker : public MessageBroker {
public:
    explicit MosquittoBroker(BrokerSettings settings);
    ~MosquittoBroker() override;
    MosquittoBroker(const MosquittoBroker&) = delete;
    MosquittoBroker& operator=(const MosquittoBroker&) = delete;

    bool Start(Events events, std::string& error) override;
    void Stop() override;
    bool Publish(const std::string& topic, const std::string& payload, bool retain,
                 std::string& error) override;
    bool Subscribe(const std::string& filter, std::string& error) override;

private:
    static void OnConnect(mosquitto*, void* self, int rc);
    static void OnDisconnect(mosquitto*, void* self, int rc);
    static void OnMessage(mosquitto*, void* self, const mosquitto_message* message);

    BrokerSettings settings_;
    Events events_;
    mosquitto* client_ = nullptr;
    bool running_ = false;
    std::mutex mutex_;  // Stop against the network thread's events
};
