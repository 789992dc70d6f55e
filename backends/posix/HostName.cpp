/*
 * Gives the kernel's host name, or localhost when it has none.
 */
#include "backends/posix/HostName.h"

#include <unistd.h>

std::string HostName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "localhost";
    return name;
}
