#pragma once
// Text and path conversions between the core's forms (wide strings, paths
// with '/') and what the Windows calls take (UTF-16 with '\', or UTF-8 for
// the command-line tool's messages, through backends/shared/Utf8Text.h).
#include <string>

#include "backends/shared/Utf8Text.h"

namespace win32text {

// A core path ('/' separators) as Windows writes it ('\'), and back.
std::wstring NativePath(const std::wstring& path);
std::wstring CorePath(const std::wstring& path);

// The system's message for an error code (GetLastError), in UTF-8, without
// the trailing line break; "error <n>" when the system has no text for it.
std::string ErrorText(unsigned long code);

}  // namespace win32text
