#pragma once
#include <string>

// The machine's host name (gethostname); "localhost" when it has none.
std::string HostName();
