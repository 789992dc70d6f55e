#pragma once
#include <optional>
#include <string_view>

// A whole number as people type it: decimal digits only (no sign, no space),
// from low to high. None for anything else.
std::optional<int> ParseWholeNumber(std::string_view text, int low, int high);
