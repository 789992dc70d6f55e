// zentilectl's preset reader: arbitrary file bytes go to `load --com 3 FILE
// --dry-run --json` against a fake box on a virtual clock, and out comes the
// plan a load would send. The file is refused (exit status 2, a line on
// stderr, and on stdout nothing but the one JSON error object) or its plan is
// the apply sequence: settings (when they differ), apply-end and the query,
// with the request marker and the box's own ID; a preset never sends the
// set-ID command.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/FakeBox.h"
#include "tools/zentilectl/ZentileCtl.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& out, const std::string& err)
{
    std::fprintf(stderr, "%s\nout: %s\nerr: %s\n", what, out.c_str(), err.c_str());
    std::abort();
}

const std::string& PresetPath()
{
    static const std::string path = "/tmp/zentile-preset-fuzz-" + std::to_string(getpid()) + ".json";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(PresetPath().c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    VirtualClock clock;
    FakePorts ports(clock);
    FakeBox box(*ports.Add(3), 30, 4);
    std::ostringstream out, err;
    const int status =
        RunZentileCtl({"load", "--com", "3", PresetPath(), "--dry-run", "--json"}, ports, clock, out, err);
    if (status == 2) {
        const std::string& o = out.str();
        const bool onlyTheError =
            o.empty() || (o.rfind("{\"error\": ", 0) == 0 && o.find('\n') == o.size() - 1);
        if (err.str().empty() || !onlyTheError)
            Fail("a refused preset says why on stderr and plans nothing", out.str(), err.str());
        return 0;
    }
    if (status != 0)
        Fail("a box that answers cannot fail", out.str(), err.str());
    if (!box.requests.empty())
        Fail("a dry run sends nothing but the query", out.str(), err.str());
    const std::string plan = out.str();
    if (plan.find("\"set-id\"") != std::string::npos)
        Fail("a preset changed the box's ID", plan, err.str());
    if (plan.find(
            "{\"com\": 3, \"code\": 100, \"name\": \"apply-end\", \"value\": 4, \"bytes\": \"64544404") ==
            std::string::npos ||
        plan.find("{\"com\": 3, \"code\": 255, \"name\": \"query\"") == std::string::npos)
        Fail("the plan ends with apply-end to the box's ID and the query", plan, err.str());
    return 0;
}
