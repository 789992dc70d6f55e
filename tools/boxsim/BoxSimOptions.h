#pragma once
#include <optional>
#include <string>
#include <vector>

#include "tools/boxsim/BoxModel.h"

// Command line of zentile-boxsim.
struct BoxSimOptions {
    std::string dir;               // where the COM<n> links are made
    std::vector<BoxConfig> boxes;  // in the order given; slot k is the k-th --box
    bool json = false;             // log one JSON object per line
    bool quiet = false;            // log nothing but the ready line
    bool help = false;             // print usage and exit
    bool version = false;          // print name and version and exit
    int stallMs = 50;              // copied into every box
    std::string control;           // a FIFO made here, read for "pull N" and "plug N"; empty: none
};

constexpr int kMaxComPort = 14;

// Parses the arguments (without the program name). On failure returns nothing
// and sets error to a one-line explanation.
std::optional<BoxSimOptions> ParseBoxSimOptions(const std::vector<std::string>& args, std::string& error);

// Parses one --box SPEC ("com=3,fw=30,..."); slot is its position, for the default ID.
std::optional<BoxConfig> ParseBoxSpec(const std::string& spec, int slot, std::string& error);

std::string BoxSimUsage();

// A number as the simulator takes it, decimal or 0x-prefixed hexadecimal,
// within [lo, hi].
bool ParseNumber(const std::string& text, long lo, long hi, long& out);
