#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// One worker thread that runs one job at a time. A job handed over while
// another runs waits for it; the caller hands over at most one at a time (the
// controller starts the next apply only when the last one has ended).
class ApplyWorker {
public:
    ApplyWorker();
    ~ApplyWorker();
    ApplyWorker(const ApplyWorker&) = delete;
    ApplyWorker& operator=(const ApplyWorker&) = delete;

    void Start(std::function<void()> job);

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<std::function<void()>> job_;
    bool stop_ = false;
    std::thread thread_;
};
