#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// One worker thread that runs one job at a time. A job handed over while
// another runs waits for it; the caller hands over at most one at a time (the
// controller starts the next apply only when the last one has ended).
//
// An idle call, when set, runs on the worker whenever no job has come for
// its interval (the controller's light query of the box between applies).
class ApplyWorker {
public:
    ApplyWorker();
    ~ApplyWorker();
    ApplyWorker(const ApplyWorker&) = delete;
    ApplyWorker& operator=(const ApplyWorker&) = delete;

    void Start(std::function<void()> job);
    void SetIdle(std::chrono::milliseconds interval, std::function<void()> idle);

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<std::function<void()>> job_;
    std::chrono::milliseconds idleInterval_{0};
    std::function<void()> idle_;
    bool stop_ = false;
    std::thread thread_;
};
