#pragma once
// A broker for the service's tests: it records what is published and
// subscribed, can refuse to publish (a broker that is gone), and hands the
// test's messages to the daemon at once, on the test's thread.
#include <map>
#include <string>
#include <vector>

#include "platform/MessageBroker.h"

class FakeBroker : public MessageBroker {
public:
    struct Publication {
        std::string topic;
        std::string payload;
        bool retain = false;
    };

    bool Start(Events events, std::string&) override
    {
        events_ = std::move(events);
        return true;
    }
    void Stop() override {}
    bool Publish(const std::string& topic, const std::string& payload, bool retain,
                 std::string& error) override
    {
        if (!up) {
            error = "no connection";
            return false;
        }
        published.push_back({topic, payload, retain});
        if (retain)
            retained[topic] = payload;
        return true;
    }
    bool Subscribe(const std::string& filter, std::string&) override
    {
        subscriptions.push_back(filter);
        return true;
    }

    // The last payload published on topic; empty when there is none.
    std::string Last(const std::string& topic) const
    {
        for (auto it = published.rbegin(); it != published.rend(); ++it)
            if (it->topic == topic)
                return it->payload;
        return {};
    }
    std::vector<std::string> All(const std::string& topic) const
    {
        std::vector<std::string> out;
        for (const Publication& p : published)
            if (p.topic == topic)
                out.push_back(p.payload);
        return out;
    }

    bool up = true;
    std::vector<Publication> published;
    std::map<std::string, std::string> retained;
    std::vector<std::string> subscriptions;

private:
    Events events_;
};
