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

void ApplyWorker::Run()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || job_; });
            if (!job_)
                return;
            job = std::move(*job_);
            job_.reset();
        }
        job();
    }
}
