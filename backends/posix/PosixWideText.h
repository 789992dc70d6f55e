#pragma once
#include <string>

// Wide strings (UTF-32 on Linux) to and from the UTF-8 that file names and
// text libraries take. Invalid code points become U+FFFD.
std::string PosixWideToUtf8(const std::wstring& text);
std::wstring PosixUtf8ToWide(const std::string& text);
