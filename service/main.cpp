/*
 * Starts the daemon. It blocks the quit signals, loads the configuration, and ends with 2 on a bad
 * option or 0 after help or version. It then builds the serial ports with wire tracing, an MQTT
 * broker whose will marks the node offline, and the daemon. The ServiceLoop runs the daemon on the
 * main thread, fed by the signal watcher and the broker. Afterwards the daemon shuts down before
 * the broker stops.
 */
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "backends/mosquitto/MosquittoBroker.h"
#include "backends/posix/HostName.h"
#include "backends/posix/PosixAppendFile.h"
#include "backends/posix/PosixClock.h"
#include "backends/posix/QuitSignalWatch.h"
#include "backends/posix/TermiosSerialPort.h"
#include "device/WireTrace.h"
#include "service/Daemon.h"
#include "service/DaemonConfig.h"
#include "service/ServiceLoop.h"
#include "tools/cmdline/CommandLine.h"

int main(int argc, char** argv)
{
    // Before any thread starts, so that only the watching thread takes them.
    QuitSignalWatch::Block();

    const std::vector<std::string> args(argv + 1, argv + argc);
    DaemonConfig config;
    DaemonStart start = DaemonStart::Run;
    std::string error;
    if (!LoadDaemonConfig(args, config, start, error)) {
        std::cerr << "zentiled: " << error << "\nTry 'zentiled --help'.\n";
        return 2;
    }
    if (start == DaemonStart::Help) {
        std::cout << DaemonUsage();
        return 0;
    }
    if (start == DaemonStart::Version) {
        std::cout << VersionText("zentiled");
        return 0;
    }
    // The host name is filled in before the node is used below for topics, the client id and the
    // log line.
    if (config.node.empty())
        config.node = HostName();
    // A trace file from the configuration or command line wins over the environment variable.
    if (const char* fromEnvironment = std::getenv("ZENTILE_TRACE"); config.trace.empty() && fromEnvironment)
        config.trace = fromEnvironment;

    auto log = [](const std::string& line) { std::cerr << "zentiled: " << line << std::endl; };
    Clock& clock = PosixClock::Instance();
    std::string warning;
    // A trace problem comes back as a warning and is only logged, so start-up goes on.
    std::unique_ptr<SerialPortProvider> ports = TraceWirePorts(
        std::make_unique<TermiosSerialPortProvider>(), config.trace, clock, OpenPosixAppendFile, warning);
    if (!warning.empty())
        log(warning);

    const Topics topics(config.topicPrefix, config.node);
    BrokerSettings settings;
    settings.host = config.address.host;
    settings.port = config.address.port;
    settings.tls = config.address.tls;
    settings.caFile = config.caFile;
    settings.username = config.username;
    settings.password = config.password;
    settings.clientId = "zentiled-" + config.node;
    // Under MQTT's last-will rule, the broker publishes "offline" to the node's status topic if
    // the connection is lost without a clean disconnect.
    settings.willTopic = topics.NodeStatus();
    settings.willPayload = "offline";
    MosquittoBroker broker(settings);

    ServiceLoop loop;
    Daemon daemon(config, broker, *ports, clock, log);
    daemon.WatchPorts([](int com) {
        std::error_code ec;
        // The error_code overload turns a filesystem error into false instead of an exception.
        return std::filesystem::exists(TermiosSerialPortProvider::DevicePath(com), ec);
    });
    // The watcher starts only after the loop exists, and a signal's status becomes the loop's exit
    // status.
    QuitSignalWatch::Start([&loop](int status) { loop.Quit(status); });
    if (!broker.Start(loop.BrokerEvents(), error)) {
        log(error);
        return 1;
    }
    log("node " + config.node + " on " + config.broker +
        (config.username.empty() ? "" : " as " + config.username));
    const int status = loop.Run(daemon);
    daemon.Shutdown();
    broker.Stop();
    log("stopped");
    // Stopped by SIGTERM or SIGINT is how a service ends.
    return status == 130 || status == 143 ? 0 : status;
}
