#pragma once
#include <string>
#include <vector>

#include "device/SettingsEdit.h"
#include "tools/zentilectl/CtlCommon.h"
#include "tools/zentilectl/CtlConfirm.h"

// Wall files: one file for the boxes of a whole wall, each box with its ID,
// the COM port it was on (only a hint: port numbers follow plug order) and its
// settings. load and check match the boxes they find by ID. The commands that
// use them look at every port.
//
//   {"boxes": [
//     {"id": 1, "com": 3, "settings": {"mode": "Stretch 2 x 2", ...}},
//     {"id": 2, "com": 5, "settings": {...}}
//   ]}

struct WallBox {
    int id = 0;
    int com = 0;  // where the box was when the file was written
    SettingsChanges changes;
};

// Reads FILE as a preset (one box's settings, into preset) or a wall file
// (into wall); isWall says which. False, reported with the file's name, when
// it is neither.
bool ReadPresetOrWall(const CtlContext& ctx, const std::string& file, SettingsChanges& preset,
                      std::vector<WallBox>& wall, bool& isWall);

// dump --all: the boxes on every port as a wall file, to output or stdout.
int DumpWall(const CtlContext& ctx, const std::string* output);
// load --all with a wall file: each box found gets the settings of its ID.
int LoadWall(const CtlContext& ctx, const std::string& file, const std::vector<WallBox>& wall, bool dryRun,
             bool json, const ConfirmOptions& confirm);
// check --all: every box found against a preset, or matched by ID against a
// wall file.
int CheckEveryPort(const CtlContext& ctx, const std::string& file, bool json);
