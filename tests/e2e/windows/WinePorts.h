#pragma once
// The Wine prefix's serial ports: COM n is <prefix>/ports/COM<n>
// (scripts/wine-run sets Wine's port table so), linked by the tests to the
// simulator's pseudo-terminals.
#include <filesystem>
#include <string>

#include "tests/support/JsonBoxSim.h"

namespace e2e {

inline const std::filesystem::path kPorts = std::filesystem::path(ZENTILE_WINE_PREFIX) / "ports";

inline std::filesystem::path WinePort(int com)
{
    return kPorts / ("COM" + std::to_string(com));
}

// Links the simulator's COM ports into the prefix; every other port of the
// prefix leads nowhere.
inline void LinkWinePorts(const JsonBoxSim& boxes, std::initializer_list<int> coms)
{
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(kPorts))
        fs::remove(entry.path());
    for (int com : coms)
        fs::create_symlink(fs::read_symlink(fs::path(boxes.Dir()) / ("COM" + std::to_string(com))),
                           WinePort(com));
}

inline void UnlinkWinePorts(std::initializer_list<int> coms)
{
    std::error_code ignored;
    for (int com : coms)
        std::filesystem::remove(WinePort(com), ignored);
}

}  // namespace e2e
