#pragma once
// The output of a shell command, for tests that ask X tools and the like
// (bounded by the caller, with `timeout` in the command where it may hang).
#include <cstdio>
#include <string>

namespace ztest {

inline std::string Capture(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

}  // namespace ztest
