#pragma once
#include <memory>
#include <string>
#include <string_view>

// A text file that lines are appended to. Every line reaches the system as
// it is written (no buffer of our own), so a trace survives a crash and can
// be read while the program runs; several programs may append to one file.
class AppendFile {
public:
    virtual ~AppendFile() = default;
    // Appends line and a line feed. A line that cannot be written is lost;
    // nothing is reported (a trace must never stop the program).
    virtual void WriteLine(std::string_view line) = 0;
};

// Opens (creating it when missing) the file at a UTF-8 path for appending;
// null with the system's words in error when it cannot be opened. Each
// backend gives one of these.
using AppendFileOpener = std::unique_ptr<AppendFile> (*)(const std::string& path, std::string& error);
