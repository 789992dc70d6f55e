// Time from an arrow key to the first byte of its request on the wire, with
// no apply running: the controller's edit through the settings model, the
// hand-over to the apply worker (a real thread), the plan and the write. The
// box is the tests' fake box in virtual time, so the one-second pause after
// each command costs nothing and only the path to the first byte is timed.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "align/AlignController.h"
#include "align/ApplyWorker.h"
#include "device/SettingsRecord.h"
#include "tests/support/FakeBox.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// The fake ports, with the moment of each first write after Arm.
class TimedPorts : public SerialPortProvider {
public:
    explicit TimedPorts(FakePorts& inner) : inner_(inner) {}
    std::unique_ptr<SerialDevice> OpenPort(int com, SerialOpenError* error) override
    {
        std::unique_ptr<SerialDevice> device = inner_.OpenPort(com, error);
        return device ? std::make_unique<Timed>(std::move(device), *this) : nullptr;
    }
    void Arm() { armed_ = true; }
    SteadyClock::time_point firstWrite;

private:
    class Timed : public SerialDevice {
    public:
        Timed(std::unique_ptr<SerialDevice> d, TimedPorts& owner) : d_(std::move(d)), owner_(owner) {}
        bool SetLine(uint32_t baud, int bits) override { return d_->SetLine(baud, bits); }
        bool SetQueues(uint32_t rx, uint32_t tx) override { return d_->SetQueues(rx, tx); }
        SerialOutcome Write(const uint8_t* data, size_t count, uint32_t ms, size_t& written) override
        {
            if (owner_.armed_.exchange(false))
                owner_.firstWrite = SteadyClock::now();
            return d_->Write(data, count, ms, written);
        }
        SerialOutcome BytesWaiting(size_t& waiting) override { return d_->BytesWaiting(waiting); }
        SerialOutcome Read(uint8_t* b, size_t max, size_t& got) override { return d_->Read(b, max, got); }
        SerialOutcome WaitForBytes(uint32_t ms) override { return d_->WaitForBytes(ms); }

    private:
        std::unique_ptr<SerialDevice> d_;
        TimedPorts& owner_;
    };
    FakePorts& inner_;
    std::atomic<bool> armed_{false};
};

// What the worker hands back, run by the benchmark's thread as the
// user-interface thread runs it.
class UiQueue {
public:
    void Post(std::function<void()> work)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(std::move(work));
        }
        cv_.notify_all();
    }
    void RunOne()
    {
        std::function<void()> work;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            cv_.wait(lock, [this] { return !queue_.empty(); });
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        work();
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> queue_;
};

void BM_AlignKeyToFirstByte(benchmark::State& state)
{
    VirtualClock clock;
    FakePorts fake{clock};
    TimedPorts ports{fake};
    auto line = fake.Add(3);
    FakeBox box;
    box.Attach(*line);
    SetSettings(box.Record(), 2, false, 0, false);
    BoxSession session{ports, clock};
    std::string problem;
    if (!ReadOneBox(session, 3, problem)) {
        state.SkipWithError(problem.c_str());
        return;
    }
    ApplyWorker worker;
    UiQueue ui;
    AlignController::Hooks hooks;
    hooks.startWork = [&worker](std::function<void()> job) { worker.Start(std::move(job)); };
    hooks.toUi = [&ui](std::function<void()> work) { ui.Post(std::move(work)); };
    AlignController controller(session, 0, hooks);

    bool right = true;
    for (auto _ : state) {
        ports.Arm();
        const SteadyClock::time_point pressed = SteadyClock::now();
        controller.OnKey(right ? AlignKey::Right : AlignKey::Left, false);
        ui.RunOne();  // the apply's end, once the worker is done
        state.SetIterationTime(std::chrono::duration<double>(ports.firstWrite - pressed).count());
        right = !right;
    }
}
BENCHMARK(BM_AlignKeyToFirstByte)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
