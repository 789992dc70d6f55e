#pragma once
#include <string>
#include <vector>

// File-system seam under the skin utility functions. The rules (trailing
// separator, pattern case, path length limit) live in SkinUtil.cpp; these
// calls only ask the operating system.

// Full path of the running program.
std::wstring PlatformProgramPath();

struct PlatformFolderEntry {
    std::wstring name;
    bool isFolder = false;
    bool isFile = false;    // counts as a listed file
};

// Entries of folder whose names match pattern ('*' and '?' wildcards; "*.*"
// matches every name), in the order the file system returns them. A missing
// folder gives none.
void PlatformListFolder(const std::wstring& folder, const std::wstring& pattern,
                        std::vector<PlatformFolderEntry>& entries);

// True when at least one file or folder matches path (wildcards allowed).
bool PlatformPathMatches(const std::wstring& path);
