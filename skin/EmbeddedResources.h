#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Files compiled into the program and found by (id, type), the way a program's
// resources are. The build generates the tables (cmake/EmbedResources.cmake)
// and registers them at start-up.

// The type of an image's twice-size twin is its own type with this suffix
// ("PNG@2x"), under the same id.
constexpr const wchar_t kTwiceSizeResourceSuffix[] = L"@2x";

struct EmbeddedResource {
    uint16_t id;
    const wchar_t* type;  // "PNG"
    const uint8_t* data;
    size_t size;
};

// Adds a table of resources; later tables do not replace earlier entries.
// Returns true so that a generated file can register from a static initialiser.
bool RegisterEmbeddedResources(const EmbeddedResource* table, size_t count);

// The resource (id, type), type compared without regard to case; null when
// there is none.
const EmbeddedResource* FindEmbeddedResource(uint16_t id, const std::wstring& type);
