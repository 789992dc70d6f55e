// A port that fails under zentilectl: the failure line ends with the port's
// own cause, --json gives it as fields, and doctor shows it.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "tests/support/FakeSerial.h"
#include "tools/zentilectl/WindowsDoctorSystem.h"
#include "tools/zentilectl/ZentileCtl.h"

namespace {

struct PortFault {
    const char* name;
    std::function<void(FakeLine&)> spoil;
    bool beforeWrite;   // armed before the request it spoils (a refused write), else as it is written
    const char* cause;  // how the tool words it
    const char* json;   // the port's fields in the JSON (a hang-up may be seen by a read or a wait)
};

const PortFault kFaults[] = {
    {"hangs up while the answer is awaited", [](FakeLine& l) { l.HangUpIn(3); }, false,
     "the port hung up (the box or its cable was removed)",
     R"("outcome": "hung-up", "os_code": null, "os_text": null)"},
    {"refuses the write", [](FakeLine& l) { l.failWrites = true; }, true, "write failed: Input/output error",
     R"({"call": "write", "outcome": "os-error", "os_code": 5, "os_text": "Input/output error")"},
    {"fails to read", [](FakeLine& l) { l.failReads = true; }, false, "read failed: Input/output error",
     R"({"call": "read", "outcome": "os-error", "os_code": 5, "os_text": "Input/output error")"},
};

class ZentileCtlCause : public ::testing::Test {
protected:
    // A box on COM3 whose port fails at the first query (onQuery) or at the
    // first command; the spoiled request gets no answer.
    void Spoil(const PortFault& fault, bool onQuery)
    {
        ports.lines.clear();
        auto line = ports.Add(3);
        if (onQuery && fault.beforeWrite) {
            fault.spoil(*line);
            return;
        }
        line->onWrite = [fault, onQuery](FakeLine& l, const Bytes& w) {
            const bool query = w.size() == 1;
            if (query == onQuery) {
                fault.spoil(l);
                return;
            }
            l.ArriveIn(1, Answer(w[0], 30, 1));
            if (fault.beforeWrite)
                fault.spoil(l);
        };
    }
    int Run(std::vector<std::string> args)
    {
        out.str("");
        err.str("");
        return RunZentileCtl(args, ports, clock, out, err, &system);
    }
    VirtualClock clock;
    FakePorts ports{clock};
    WindowsDoctorSystem system;
    std::ostringstream out, err;
};

TEST_F(ZentileCtlCause, TheFailureLineEndsWithThePortsCause)
{
    for (const PortFault& f : kFaults) {
        SCOPED_TRACE(f.name);
        Spoil(f, false);
        EXPECT_EQ(Run({"set", "--com", "3", "--mode", "clone"}), 1);
        EXPECT_EQ(err.str(),
                  std::string("zentilectl: COM3: apply fail (settings command, ErrorCode = 0xA001): ") +
                      f.cause + "\n");
        EXPECT_TRUE(out.str().empty());
        Spoil(f, true);
        EXPECT_EQ(Run({"show", "--com", "3"}), 1);
        EXPECT_EQ(err.str(), std::string("zentilectl: COM3: query: ") + f.cause + "\n");
    }
}

TEST_F(ZentileCtlCause, JsonGivesTheCauseAsFields)
{
    for (const PortFault& f : kFaults) {
        SCOPED_TRACE(f.name);
        Spoil(f, false);
        EXPECT_EQ(Run({"set", "--com", "3", "--mode", "clone", "--json"}), 1);
        const std::string json = out.str();
        EXPECT_EQ(
            json.rfind(
                "{\"error\": {\"com\": 3, \"step\": \"apply fail (settings command, ErrorCode = 0xA001)\", "
                "\"failure\": \"",
                0),
            0u)
            << json;
        EXPECT_NE(json.find(std::string(R"("cause": ")") + f.cause + "\""), std::string::npos) << json;
        EXPECT_NE(json.find(R"("port": {"call": )"), std::string::npos) << json;
        EXPECT_NE(json.find(f.json), std::string::npos) << json;
        EXPECT_EQ(json.back(), '\n');
    }
}

TEST_F(ZentileCtlCause, DoctorShowsThePortsCause)
{
    for (const PortFault& f : kFaults) {
        SCOPED_TRACE(f.name);
        Spoil(f, true);
        EXPECT_EQ(Run({"doctor"}), 1);
        EXPECT_NE(
            out.str().find(std::string("COM3  port-failed   \\\\.\\COM3  (opened, but ") + f.cause + ")"),
            std::string::npos)
            << out.str();
        Spoil(f, true);
        EXPECT_EQ(Run({"doctor", "--json"}), 1);
        EXPECT_NE(out.str().find(R"("status": "port-failed")"), std::string::npos) << out.str();
        EXPECT_NE(out.str().find(R"("cause": {"call": )"), std::string::npos) << out.str();
        EXPECT_NE(out.str().find(f.json), std::string::npos) << out.str();
    }
}

}  // namespace
