#include "align/ApplyWorker.h"

ApplyWorker::ApplyWorker() : thread_([this] { Run(); }) {}

ApplyWorker::~ApplyWorker()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void ApplyWorker::Start(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = std::move(job);
    }
    wake_.notify_all();
}

void ApplyWorker::SetIdle(std::chrono::milliseconds interval, std::function<void()> idle)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        idleInterval_ = interval;
        idle_ = std::move(idle);
    }
    wake_.notify_all();
}

void ApplyWorker::Run()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            const auto ready = [this] { return stop_ || job_; };
            if (idle_) {
                // Blocks until a job comes or the interval passes: an idle
                // call between jobs, never a spin.
                if (!wake_.wait_for(lock, idleInterval_, ready))
                    job = idle_;
            } else {
                wake_.wait(lock, ready);
            }
            if (!job) {
                if (!job_)
                    return;
                job = std::move(*job_);
                job_.reset();
            }
        }
        job();
    }
}
