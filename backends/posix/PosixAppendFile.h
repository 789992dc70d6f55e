#pragma once
#include <memory>
#include <string>

#include "platform/AppendFile.h"

// A file opened with O_APPEND: each line is one write() at the file's end.
std::unique_ptr<AppendFile> OpenPosixAppendFile(const std::string& path, std::string& error);
