/*
 * Keeps a registry of pointers to entries of resource tables. Registration appends them under the
 * mutex, and lookup scans in registration order and returns the first match. When an (id, type)
 * pair appears twice, the earlier table's entry is the one found.
 */
#include "skin/EmbeddedResources.h"

#include <cwctype>
#include <mutex>
#include <vector>

namespace {

struct Registry {
    std::mutex lock;
    std::vector<const EmbeddedResource*> entries;
};

// Function-local so that registrations from static initialisers of other
// files find it built whatever the initialisation order.
Registry& Resources()
{
    static Registry registry;
    return registry;
}

// Compares without regard to case and needs equal lengths: "png" matches "PNG" but not "PNG@2x".
bool SameType(const wchar_t* a, const std::wstring& b)
{
    size_t i = 0;
    for (; a[i] != L'\0'; ++i) {
        if (i >= b.size() || std::towupper(a[i]) != std::towupper(b[i]))
            return false;
    }
    return i == b.size();
}

}  // namespace

bool RegisterEmbeddedResources(const EmbeddedResource* table, size_t count)
{
    Registry& registry = Resources();
    std::lock_guard<std::mutex> hold(registry.lock);
    // Only pointers are stored, so each table must stay alive for as long as lookups happen.
    for (size_t i = 0; i < count; ++i)
        registry.entries.push_back(&table[i]);
    return true;
}

const EmbeddedResource* FindEmbeddedResource(uint16_t id, const std::wstring& type)
{
    Registry& registry = Resources();
    std::lock_guard<std::mutex> hold(registry.lock);
    for (const EmbeddedResource* entry : registry.entries) {
        // Entries with a null type are skipped rather than compared.
        if (entry->id == id && entry->type && SameType(entry->type, type))
            return entry;
    }
    return nullptr;
}
