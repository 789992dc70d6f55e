#pragma once
#include <functional>
#include <string>

// Broker seam: one client connection to an MQTT broker. Implementations:
// libmosquitto (backends/mosquitto), a fake in the tests. The connection's
// address, login, TLS and last will are the backend's settings, given when it
// is made; the program keeps to topics and payloads.
class MessageBroker {
public:
    struct Events {
        // The broker took the connection (again): subscriptions are to be
        // made anew and retained topics published again.
        std::function<void()> connected;
        // The connection ended or was refused; the backend tries again with
        // growing pauses by itself. why is the cause in words.
        std::function<void(const std::string& why)> disconnected;
        std::function<void(const std::string& topic, const std::string& payload)> message;
    };

    virtual ~MessageBroker() = default;

    // Starts connecting. The events may come on a thread of the backend's;
    // false, with the cause, when the client cannot even start.
    virtual bool Start(Events events, std::string& error) = 0;
    // Ends the connection cleanly after the messages already handed over.
    virtual void Stop() = 0;
    // Publishes with delivery at least once. False, with the cause, when the
    // message could not be handed to the connection (no connection, a full
    // buffer).
    virtual bool Publish(const std::string& topic, const std::string& payload, bool retain,
                         std::string& error) = 0;
    // Subscribes to a topic filter (with + and #) for this connection.
    virtual bool Subscribe(const std::string& filter, std::string& error) = 0;
};
