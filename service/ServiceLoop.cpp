/*
 * Moves broker callbacks onto the thread that calls Run. Each callback becomes an Event pushed
 * under the mutex. RunEvents takes the whole queue at once and delivers it outside the lock.
 * Between batches the loop runs the daemon's due work, then sleeps for the time RunDue returned or
 * until an event or Quit wakes it.
 */
#include "service/ServiceLoop.h"

#include <chrono>

#include "service/Daemon.h"

MessageBroker::Events ServiceLoop::BrokerEvents()
{
    MessageBroker::Events events;
    events.connected = [this] { Push({Event::Connected, {}, {}}); };
    // For Disconnected, the cause travels in the topic field.
    events.disconnected = [this](const std::string& why) { Push({Event::Disconnected, why, {}}); };
    events.message = [this](const std::string& topic, const std::string& payload) {
        Push({Event::Message, topic, payload});
    };
    return events;
}

void ServiceLoop::Push(Event event)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back(std::move(event));
    }
    wake_.notify_one();
}

void ServiceLoop::Quit(int status)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The first Quit sets the status, and later calls leave it unchanged.
        if (!quit_)
            status_ = status;
        quit_ = true;
        // running_ is set only inside Run, so the stop request reaches a daemon only while one is
        // running.
        if (running_)
            running_->RequestStop();
    }
    wake_.notify_one();
}

int ServiceLoop::Run(Daemon& daemon)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = &daemon;
        // A Quit that came before Run stops the daemon at once, and the loop returns on its first
        // pass.
        if (quit_)
            daemon.RequestStop();
    }
    const int status = RunEvents(daemon);
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = nullptr;
    return status;
}

int ServiceLoop::RunEvents(Daemon& daemon)
{
    for (;;) {
        const uint64_t waitMs = daemon.RunDue();
        std::deque<Event> events;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // The predicate ignores spurious wakeups. A wait of 0 checks the queue and returns at
            // once.
            wake_.wait_for(lock, std::chrono::milliseconds(waitMs),
                           [this] { return quit_ || !events_.empty(); });
            if (quit_)
                return status_;
            // The swap empties the shared queue, so handlers run without the lock and broker
            // callbacks can keep pushing meanwhile.
            events.swap(events_);
        }
        for (const Event& e : events) {
            switch (e.kind) {
                case Event::Connected:
                    daemon.OnConnected();
                    break;
                case Event::Disconnected:
                    daemon.OnDisconnected(e.topic);
                    break;
                case Event::Message:
                    daemon.OnMessage(e.topic, e.payload);
                    break;
            }
            // The flag is checked after each event, so a Quit raised inside a handler ends the
            // loop before the rest of the batch is delivered.
            std::lock_guard<std::mutex> lock(mutex_);
            if (quit_)
                return status_;
        }
    }
}
