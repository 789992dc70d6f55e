#pragma once
// A daemon for node "pc1" over two model boxes, on COM3 (ID 1) and COM5
// (ID 2), a fake broker and the virtual clock.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "service/Daemon.h"
#include "tests/support/FakeBox.h"
#include "tests/support/FakeBroker.h"
#include "tools/zentilectl/ZentileCtl.h"

class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        second.config.id = 2;
        second.config.firmware = 31;
        com3 = ports.Add(3);
        first.Attach(*com3);
        com5 = ports.Add(5);
        second.Attach(*com5);
        config.node = "pc1";
    }

    // The daemon connected, after its first scan.
    void Start()
    {
        daemon = std::make_unique<Daemon>(config, broker, ports, clock,
                                          [this](const std::string& line) { log.push_back(line); });
        daemon->OnConnected();
        daemon->RunDue();
    }

    static std::string Topic(int com, const std::string& leaf)
    {
        return "zentile/pc1/COM" + std::to_string(com) + "/" + leaf;
    }

    // A command on COM com; its result, parsed. The ports' writes before it
    // are forgotten, so that they hold the command's requests only.
    nlohmann::json Command(int com, const std::string& leaf, const std::string& payload)
    {
        com3->writes.clear();
        com5->writes.clear();
        ports.openAttempts.clear();
        const size_t before = broker.All(Topic(com, "result")).size();
        daemon->OnMessage(Topic(com, leaf), payload);
        const std::vector<std::string> results = broker.All(Topic(com, "result"));
        if (results.size() != before + 1)
            return nullptr;
        return nlohmann::json::parse(results.back());
    }

    // zentilectl on the same ports: its standard output.
    std::string Ctl(const std::vector<std::string>& args)
    {
        std::ostringstream out, err;
        RunZentileCtl(args, ports, clock, out, err);
        return out.str() + err.str();
    }

    void Advance(double seconds)
    {
        clock.AdvanceMs(uint64_t(seconds * 1000));
        daemon->RunDue();
    }

    VirtualClock clock;
    FakePorts ports{clock};
    FakeBox first;
    FakeBox second;
    std::shared_ptr<FakeLine> com3;
    std::shared_ptr<FakeLine> com5;
    FakeBroker broker;
    DaemonConfig config;
    std::unique_ptr<Daemon> daemon;
    std::vector<std::string> log;
};
