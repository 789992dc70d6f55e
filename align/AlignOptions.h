#pragma once
#include <optional>
#include <string>
#include <vector>

// What zentile-align was asked for on its command line.
struct AlignOptions {
    std::optional<int> com;              // --com N: the box on COM port N
    std::optional<int> monitor;          // --monitor INDEX: cover this monitor
    bool listMonitors = false;           // --list-monitors
    std::optional<double> gapMm;         // --gap-mm G: the gap between two panels' pictures
    std::optional<double> panelWidthMm;  // --panel-width-mm W: a panel's visible width
    bool help = false;
    bool version = false;
};

// The program's usage, one option a line.
const char* AlignUsage();

// Reads the arguments after the program name. False, with one line saying
// what is wrong (an unknown option, a missing or bad value, an option given
// twice, --gap-mm without --panel-width-mm or the other way round).
bool ParseAlignOptions(const std::vector<std::string>& args, AlignOptions& options, std::string& error);
