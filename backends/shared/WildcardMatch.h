#pragma once
#include <string>

// The folder-listing rule every backend keeps: a whole-name match where '*'
// stands for any run of characters and '?' for exactly one, and every other
// character matches only itself, as sameChar says (with or without case, as
// the platform compares names).
template <typename SameChar>
bool WildcardMatch(const std::wstring& pattern, const std::wstring& name, SameChar sameChar)
{
    size_t p = 0;
    size_t n = 0;
    size_t starAt = std::wstring::npos;  // pattern position after the last '*'
    size_t starName = 0;                 // where that '*' began matching in name
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == L'*') {
            starAt = ++p;
            starName = n;
        } else if (p < pattern.size() && (pattern[p] == L'?' || sameChar(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::wstring::npos) {
            p = starAt;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    return p == pattern.size();
}
