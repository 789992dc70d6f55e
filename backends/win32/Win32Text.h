#pragma once
// Text and path conversions between the core's forms (wide strings, paths
// with '/') and what the Windows calls take (UTF-16 with '\', or UTF-8 for
// the command-line tool's messages).
#include <string>

namespace win32text {

// UTF-16 to UTF-8 and back; invalid sequences become U+FFFD.
std::string Utf8FromWide(const std::wstring& text);
std::wstring WideFromUtf8(const std::string& text);

// A core path ('/' separators) as Windows writes it ('\'), and back.
std::wstring NativePath(const std::wstring& path);
std::wstring CorePath(const std::wstring& path);

// The system's message for an error code (GetLastError), in UTF-8, without
// the trailing line break; "error <n>" when the system has no text for it.
std::string ErrorText(unsigned long code);

}  // namespace win32text
