#include "backends/posix/PosixProgramStart.h"

#include <cstdio>
#include <cstring>

namespace posixstart {

int CheckNoArguments(int argc, char** argv, const char* program, const char* usage)
{
    if (argc <= 1)
        return -1;
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("%s\n", usage);
        return 0;
    }
    std::fprintf(stderr, "%s: unexpected argument '%s'; %s\n", program, argv[1], usage);
    return 2;
}

}  // namespace posixstart
