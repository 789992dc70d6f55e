/*
 * Runs handed-over jobs, and an optional idle call, one at a time on a thread of its own started
 * at construction. Start and SetIdle store their callables under the mutex and notify; Run takes a
 * waiting job before it looks at stop_, so the destructor's join lets a handed-over job run first.
 */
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
            while (!job) {
                if (job_) {
                    job = std::move(*job_);
                    job_.reset();
                } else if (stop_) {
                    return;
                } else if (!idle_) {
                    wake_.wait(lock);
                } else if (wake_.wait_for(lock, idleInterval_) == std::cv_status::timeout && !job_ &&
                           !stop_) {
                    // No job for a whole interval: the idle call. A wake-up
                    // for any other reason starts the interval again.
                    job = idle_;
                }
            }
        }
        // Runs with the lock released, so Start and SetIdle do not wait for a running job to
        // finish.
        job();
    }
}
