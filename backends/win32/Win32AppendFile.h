#pragma once
#include <memory>
#include <string>

#include "platform/AppendFile.h"

// A file opened for FILE_APPEND_DATA: each line is one WriteFile at the
// file's end; others may read and append meanwhile.
std::unique_ptr<AppendFile> OpenWin32AppendFile(const std::string& path, std::string& error);
