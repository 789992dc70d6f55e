#pragma once
#include <filesystem>
#include <vector>

namespace skingen {

// Packs square PNG pictures (16 to 256 pixels) into one Windows icon file,
// each entry holding its PNG bytes as they are, the form Windows takes since
// Vista. The resource scripts in packaging/windows/ build the programs' icon
// from it. False when a picture cannot be read or is not a square PNG of a
// size an icon can hold.
bool WriteWindowsIcon(const std::vector<std::filesystem::path>& pngs, const std::filesystem::path& out);

}  // namespace skingen
