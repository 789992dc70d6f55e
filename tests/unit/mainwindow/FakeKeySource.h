#pragma once
// A key source driven by the test: events go straight to the subscribed sink,
// as a real source delivers them on the user-interface thread. It counts
// subscriptions so that a test can see whether the hook ever stacks them.
#include <cstdint>
#include <memory>

#include "platform/KeySource.h"

namespace hktest {

struct KeySourceLog {
    int subscribes = 0;
    int unsubscribes = 0;
    bool destroyed = false;
};

class FakeKeySource : public KeySource {
public:
    explicit FakeKeySource(std::shared_ptr<KeySourceLog> log = std::make_shared<KeySourceLog>())
        : log_(std::move(log))
    {}
    ~FakeKeySource() override { log_->destroyed = true; }

    bool Subscribe(KeySink& sink) override
    {
        ++log_->subscribes;
        sink_ = &sink;
        return true;
    }
    void Unsubscribe() override
    {
        ++log_->unsubscribes;
        sink_ = nullptr;
    }

    // Subscriptions held now.
    int Held() const { return log_->subscribes - log_->unsubscribes; }
    const KeySourceLog& Log() const { return *log_; }

    void Send(uint32_t vk, KeyTransition transition)
    {
        if (sink_)
            sink_->OnGlobalKey(KeyEvent{vk, transition});
    }
    void Down(uint32_t vk) { Send(vk, KeyTransition::Down); }
    void Up(uint32_t vk) { Send(vk, KeyTransition::Up); }
    void Tap(uint32_t vk)
    {
        Down(vk);
        Up(vk);
    }

private:
    std::shared_ptr<KeySourceLog> log_;
    KeySink* sink_ = nullptr;
};

}  // namespace hktest
