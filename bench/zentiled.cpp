// zentiled's figures, on loopback only, with a private Mosquitto on a free
// port and simulated boxes:
//
//   bench_zentiled latency [COMMANDS]   an MQTT command (pattern off) to the first byte of its
//                                       request on the wire, from the daemon's wire trace: median,
//                                       99th percentile and worst over COMMANDS (default 1000)
//   bench_zentiled fleet [DAEMONS]      DAEMONS daemons (default 50), each with two simulated boxes;
//                                       one command per box at once (set h_limit), the time until
//                                       every result has arrived; resident memory per daemon; the
//                                       daemons' processor time over 10 s between polls
//
// The commands are published and the results read by one client of the same
// libmosquitto backend the daemon uses.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "backends/mosquitto/MosquittoBroker.h"
#include "tests/support/PrivateMosquitto.h"

namespace {

// Latency compares these values with the first field of each trace line, so the delays are only
// meaningful if the trace counts milliseconds on the same monotonic clock.
double NowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// A missing file yields an empty string, which callers treat as no lines or a zero.
std::string ReadAll(const std::string& path)
{
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The bench's own client: counts messages per topic.
class Client {
public:
    // The client id includes the process id. The constructor waits up to 10 s for the connected
    // callback and then carries on whether or not it came, and any Start error is ignored.
    explicit Client(int port)
    {
        BrokerSettings s;
        s.host = "127.0.0.1";
        s.port = port;
        s.clientId = "bench-" + std::to_string(getpid());
        broker_ = std::make_unique<MosquittoBroker>(s);
        MessageBroker::Events events;
        events.connected = [this] {
            std::lock_guard<std::mutex> lock(mutex_);
            connected_ = true;
            wake_.notify_all();
        };
        // Messages from every subscribed topic raise a single count. last_ keeps only the newest
        // payload per topic.
        events.message = [this](const std::string& topic, const std::string& payload) {
            std::lock_guard<std::mutex> lock(mutex_);
            ++count_;
            last_[topic] = payload;
            wake_.notify_all();
        };
        std::string error;
        broker_->Start(events, error);
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait_for(lock, std::chrono::seconds(10), [this] { return connected_; });
    }
    ~Client() { broker_->Stop(); }
    // The 200 ms pause gives the subscription time to take effect before the caller publishes or
    // waits.
    void Subscribe(const std::string& filter)
    {
        std::string error;
        broker_->Subscribe(filter, error);
        usleep(200000);
    }
    void Publish(const std::string& topic, const std::string& payload)
    {
        std::string error;
        broker_->Publish(topic, payload, false, error);
    }
    // Waits until count messages have arrived in all (seconds at most).
    bool WaitFor(size_t count, double seconds)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return wake_.wait_for(lock, std::chrono::milliseconds(int64_t(seconds * 1000)),
                              [&] { return count_ >= count; });
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return count_;
    }
    std::map<std::string, std::string> Last()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return last_;
    }

private:
    std::unique_ptr<MosquittoBroker> broker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool connected_ = false;
    size_t count_ = 0;
    std::map<std::string, std::string> last_;
};

// The destructor stops the daemons first, then the simulators and then the broker, and only then
// deletes the folder that all of them used.
struct Setup {
    std::string dir;
    std::unique_ptr<PrivateMosquitto> broker;
    std::vector<std::unique_ptr<ChildProcess>> boxes;
    std::vector<std::unique_ptr<ChildProcess>> daemons;

    Setup()
    {
        char tmpl[] = "/tmp/zentiled-bench-XXXXXX";
        dir = mkdtemp(tmpl);
        broker = std::make_unique<PrivateMosquitto>(dir);
    }
    ~Setup()
    {
        daemons.clear();
        boxes.clear();
        broker.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // A node with its own two boxes (COM3 and COM5).
    void AddNode(const std::string& node, const std::vector<std::string>& extra = {})
    {
        // Each node gets its own port folder, passed to both its simulator and, through
        // ZENTILE_COM_DIR, its daemon. The daemon starts only once COM5 exists, after at most 100
        // checks 20 ms apart (2 s).
        const std::string ports = dir + "/" + node;
        boxes.push_back(std::make_unique<ChildProcess>(
            std::vector<std::string>{ZENTILE_BOXSIM_PATH, "--dir", ports, "--quiet", "--box", "com=3,id=1",
                                     "--box", "com=5,id=2"},
            dir + "/" + node + ".boxsim"));
        for (int i = 0; i < 100 && !std::filesystem::exists(ports + "/COM5"); ++i)
            usleep(20000);
        // Poll and rescan intervals of 3600 s keep periodic work out of the measured windows.
        // Callers' extra arguments are appended.
        std::vector<std::string> argv = {ZENTILED_PATH, "--broker", broker->Url(), "--node", node,
                                         "--poll",      "3600",     "--rescan",    "3600"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        daemons.push_back(std::make_unique<ChildProcess>(
            argv, dir + "/" + node + ".log", std::vector<std::string>{"ZENTILE_COM_DIR=" + ports}));
    }
};

// Nearest rank with rounding over a sorted copy. For 1000 values, p99 gives 0.99 * 999 + 0.5 =
// 989.51, so index 989, and p50 gives index 500. Needs at least one value.
double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p / 100.0 * double(v.size() - 1) + 0.5));
    return v[i];
}

// Waits for two status messages, one per box, before measuring. Each command is published only
// after the previous result arrived, so the commands never overlap.
int Latency(int commands)
{
    Setup s;
    const std::string trace = s.dir + "/wire.trace";
    s.AddNode("lat", {"--no-discovery", "--trace", trace});
    Client client(s.broker->Port());
    client.Subscribe("zentile/lat/+/status");
    if (!client.WaitFor(2, 30)) {
        std::fprintf(stderr, "bench_zentiled: the daemon did not come up (%zu messages):\n%s\n%s\n",
                     client.Count(), ReadAll(s.dir + "/lat.log").c_str(),
                     ReadAll(s.dir + "/mosquitto.log").c_str());
        return 1;
    }
    client.Subscribe("zentile/lat/COM3/result");
    std::vector<double> sent;
    for (int i = 0; i < commands; ++i) {
        const size_t before = client.Count();
        sent.push_back(NowMs());
        client.Publish("zentile/lat/COM3/pattern", "off");
        if (!client.WaitFor(before + 1, 30)) {
            std::fprintf(stderr, "bench_zentiled: no result for command %d\n", i);
            return 1;
        }
    }
    // The first byte written after each command went out.
    std::vector<double> tx;
    std::istringstream in(ReadAll(trace));
    std::string line;
    // Keeps the leading timestamp of every line that records bytes sent to COM3.
    while (std::getline(in, line))
        if (line.find(" COM3 tx ") != std::string::npos)
            tx.push_back(std::stod(line.substr(0, line.find(' '))));
    std::vector<double> delays;
    size_t j = 0;
    // Both lists rise in time, so j only moves forward. Each send is matched to the first
    // transmission at or after it. For example, a send at 10.0 with tx at 9.5 and 10.3 gives 0.3
    // ms. Sends with no later transmission are dropped, so the count printed can be below
    // COMMANDS.
    for (double t0 : sent) {
        while (j < tx.size() && tx[j] < t0)
            ++j;
        if (j < tx.size())
            delays.push_back(tx[j] - t0);
    }
    std::printf("MQTT command -> first byte on the wire, %zu commands (pattern off on COM3):\n",
                delays.size());
    std::printf("  median %.2f ms, p99 %.2f ms, worst %.2f ms\n", Percentile(delays, 50),
                Percentile(delays, 99), *std::max_element(delays.begin(), delays.end()));
    return 0;
}

// The processor time of a process and its threads so far, in nanoseconds
// (the scheduler's own count, finer than the clock ticks of /proc/PID/stat).
uint64_t CpuNs(pid_t pid)
{
    // Adds the first schedstat field, nanoseconds on the processor, across every thread. A thread
    // whose file reads empty adds 0, and an unreadable task folder gives 0 in total.
    uint64_t total = 0;
    std::error_code ec;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::istringstream in(ReadAll(task.path().string() + "/schedstat"));
        uint64_t ns = 0;
        in >> ns;
        total += ns;
    }
    return total;
}

// stol skips the spaces after the six-character VmRSS: label and stops at the unit, so the result
// is in kB as the kernel reports it. A missing line gives 0.
long RssKiB(pid_t pid)
{
    std::istringstream in(ReadAll("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// The online time includes launching every simulator and daemon, since the clock starts before the
// first AddNode. Results are subscribed only after all statuses arrived, and the commands then go
// out back to back.
int Fleet(int daemons)
{
    Setup s;
    Client client(s.broker->Port());
    client.Subscribe("zentile/+/+/status");
    const double started = NowMs();
    for (int i = 0; i < daemons; ++i)
        s.AddNode("wall" + std::to_string(i));
    // Every box online.
    if (!client.WaitFor(size_t(daemons) * 2, 120)) {
        std::fprintf(stderr, "bench_zentiled: only %zu of %d statuses arrived\n", client.Count(),
                     daemons * 2);
        return 1;
    }
    const double up = NowMs() - started;
    client.Subscribe("zentile/+/+/result");
    const size_t before = client.Count();
    const double t0 = NowMs();
    for (int i = 0; i < daemons; ++i)
        for (int com : {3, 5})
            client.Publish("zentile/wall" + std::to_string(i) + "/COM" + std::to_string(com) + "/set",
                           "{\"h_limit\": 100}");
    const bool all = client.WaitFor(before + size_t(daemons) * 2, 120);
    const double took = NowMs() - t0;
    size_t ok = 0;
    // Last holds one entry per topic, so each box's result counts at most once. Only its newest
    // payload is checked for the text "ok": true.
    for (const auto& [topic, payload] : client.Last())
        if (topic.find("/result") != std::string::npos && payload.find("\"ok\": true") != std::string::npos)
            ++ok;

    // Between polls: the daemons' processor time over 10 s.
    std::vector<uint64_t> cpu;
    // Takes processor snapshots before and after a 10 s sleep, and only the difference is
    // reported.
    for (const auto& d : s.daemons)
        cpu.push_back(CpuNs(d->Pid()));
    sleep(10);
    uint64_t idle = 0;
    for (size_t i = 0; i < s.daemons.size(); ++i)
        idle += CpuNs(s.daemons[i]->Pid()) - cpu[i];
    std::vector<double> rss;
    for (const auto& d : s.daemons)
        rss.push_back(double(RssKiB(d->Pid())));

    std::printf("fleet: %d daemons x 2 simulated boxes on one Mosquitto (loopback)\n", daemons);
    std::printf("  all %d nodes and %d boxes online after %.0f ms\n", daemons, daemons * 2, up);
    std::printf("  %d commands (set h_limit, one per box) at once: %s results after %.0f ms, %zu ok\n",
                daemons * 2, all ? "all" : "NOT all", took, ok);
    std::printf("  resident memory per daemon: median %.0f KiB, largest %.0f KiB\n", Percentile(rss, 50),
                *std::max_element(rss.begin(), rss.end()));
    // Total nanoseconds are turned into seconds, divided by the 10 s window and the daemon count,
    // and shown as a percentage. For example, 100 ms across 50 daemons gives 0.02 %.
    std::printf(
        "  between polls, over 10 s: %.1f ms of processor time for all daemons, %.4f %% of one core "
        "per daemon\n",
        double(idle) / 1e6, 100.0 * double(idle) / 1e9 / 10.0 / daemons);
    return all ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // An unknown or missing mode prints usage and returns 2. Non-numeric counts become 0 through
    // atoi.
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "latency")
        return Latency(argc > 2 ? std::atoi(argv[2]) : 1000);
    if (mode == "fleet")
        return Fleet(argc > 2 ? std::atoi(argv[2]) : 50);
    std::fprintf(stderr, "usage: bench_zentiled latency [COMMANDS] | fleet [DAEMONS]\n");
    return 2;
}
