#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "platform/MessageBroker.h"

class Daemon;

// Hands the broker's events, which come on the backend's thread, to the
// daemon's thread, and runs the daemon there until asked to quit: the events
// as they come, and what is due in between. It sleeps while nothing is due.
class ServiceLoop {
public:
    // The broker's events, queued for the daemon's thread.
    MessageBroker::Events BrokerEvents();
    // From any thread: the loop ends with this status.
    void Quit(int status);
    // Runs until Quit; returns its status.
    int Run(Daemon& daemon);

private:
    struct Event {
        enum Kind { Connected, Disconnected, Message } kind;
        std::string topic;  // Message; Disconnected: the cause
        std::string payload;
    };
    void Push(Event event);
    int RunEvents(Daemon& daemon);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Event> events_;
    bool quit_ = false;
    Daemon* running_ = nullptr;  // while Run runs
    int status_ = 0;
};
