#pragma once
#include <string>
#include <vector>

// Takes the wire-trace option "--trace FILE" (or "--trace=FILE") out of the
// arguments, wherever it stands, before the command sees them. False, with
// problem set, when --trace comes without a file or twice.
bool TakeTraceOption(std::vector<std::string>& args, std::string& file, std::string& problem);
