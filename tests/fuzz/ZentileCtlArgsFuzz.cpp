// zentilectl's command line: arbitrary arguments (separated by NUL bytes in
// the fuzz input) against scripted boxes on a virtual clock. The tool must
// end with one of its exit statuses (3: check found a difference) and say
// something on a usage error.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/FakeSerial.h"
#include "tools/zentilectl/ZentileCtl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // First byte: which of COM1..COM8 hold a box; the rest: the arguments.
    VirtualClock clock;
    FakePorts ports(clock);
    for (int com = 1; com <= 8; ++com)
        if (data[0] & (1u << (com - 1)))
            BehaveLikeBox(*ports.Add(com), uint8_t(30 + com), uint8_t(com));
    std::vector<std::string> args;
    std::string current;
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(char(data[i]));
        }
    }
    if (size > 1)
        args.push_back(current);

    std::ostringstream out, err;
    const int status = RunZentileCtl(args, ports, clock, out, err);
    if (status < 0 || status > 3 || (status == 2 && err.str().empty())) {
        std::fprintf(stderr, "exit status %d, stderr: %s\n", status, err.str().c_str());
        std::abort();
    }
    return 0;
}
