// The table of zentilectl's commands and the texts of its usage.
#include "tools/zentilectl/CtlCommands.h"

#include <algorithm>

#include "device/SettingsTable.h"
#include "tools/zentilectl/CtlSystemText.h"

namespace {

// ToolUsage assembles the usage from this start, one padded line per row of kCommands,
// kToolUsageMiddle, the system's port-naming text and kToolUsageEnd, in that order.
constexpr const char* kToolUsageStart =
    "usage: zentilectl <command> [options]\n"
    "\n"
    "commands:\n";

// Describes --version and --trace, which have no row in kCommands.
constexpr const char* kToolUsageMiddle =
    "\n"
    "  --version                                  print the tool's name and version\n"
    "\n"
    "'zentilectl <command> --help' describes a command. With any command, --trace FILE (or the\n"
    "environment variable ZENTILE_TRACE=FILE) appends every packet and port event to FILE.\n";

// The codes listed must match what the runners return; RunCheck, for one, returns kUsage,
// kFailure, kDiffers or kOk.
constexpr const char* kToolUsageEnd =
    "Exit status: 0 success, 1 a box or port failed, 2 wrong usage or an invalid value;\n"
    "check: 3 when a box's settings differ from the preset or a box of a wall file is missing;\n"
    "--confirm: 4 when the change was not kept and every box was put back.\n";

// The column where the commands' summaries start in the tool's usage.
constexpr size_t kSummaryColumn = 45;

// Appended to the help of set, reset and load, the rows whose completion lists include --confirm
// and --confirm-file.
constexpr const char* kConfirmHelp =
    "--confirm S: after the change, shows what changed and asks 'Keep these settings?'; without a\n"
    "'y' and Enter within S seconds (1 to 3600) every changed box is put back as it was, with the\n"
    "requests an apply makes (exit 4). A watchdog process, started before the change, puts them\n"
    "back at the deadline if the command is gone (hang-up, kill). Standard input must be a\n"
    "terminal, unless --confirm-file PATH names a file whose appearance keeps the change.\n";

// The choices of a setting group as the help lists them: "DP1, DP2 or OFF";
// names typed without their spaces quoted, and their aliases after them.
std::string ChoiceList(SettingGroup group)
{
    // The row gives the group's choices, each with a name and an alias, and the way names are
    // matched.
    const SettingGroupRow& row = SettingsTable::Row(group);
    // Only a group matched as NameMatch::Squeezed has its names quoted and its aliases listed; any
    // other group gets neither.
    const bool quoted = row.match == NameMatch::Squeezed;
    std::string names;
    std::string aliases;
    for (size_t i = 0; i < row.choices.size(); ++i) {
        const std::string name(row.choices[i].name);
        // Unquoted, choices A, B and C become "A, B or C" (two give "A or B", one gives "A");
        // quoted, they become "A", "B", "C" in quote marks, joined by commas only, with no "or".
        names += quoted ? (i ? ", " : "") + ("\"" + name + "\"")
                        : (i == 0                       ? ""
                           : i + 1 < row.choices.size() ? ", "
                                                        : " or ") +
                              name;
        // Empty aliases are left out; the aliases found follow the names in parentheses after
        // "or".
        if (quoted && !row.choices[i].alias.empty())
            aliases += (i ? ", " : "") + std::string(row.choices[i].alias);
    }
    return aliases.empty() ? names : names + " (or " + aliases + ")";
}

// One line of the settings help: the option and its argument in a column of
// 20, then the text.
std::string HelpLine(SettingGroup group, const char* argument, const std::string& text)
{
    std::string option = "  " + std::string(SettingsTable::Row(group).option) + " " + argument;
    // Pads the text to exactly 22 characters, two of indent plus a 20-wide column, so every help
    // text starts at the same place. An option of 6 characters with argument "M" is 10 characters
    // and gets 12 spaces; a text of more than 22 would be cut to 22.
    option.resize(22, ' ');
    return option + text + "\n";
}

std::string SettingsHelp()
{
    // The ID range comes from the first and last names of the Id group's choices, so it follows
    // the settings table.
    const auto& ids = SettingsTable::Row(SettingGroup::Id).choices;
    // The lines for --dp1, --dp2 and the bezels are written by hand with the same 22-character
    // indent as HelpLine; a change of that width must be made in them too.
    return "settings:\n" + HelpLine(SettingGroup::Mode, "M", ChoiceList(SettingGroup::Mode)) +
           HelpLine(SettingGroup::ClockSync, "S", ChoiceList(SettingGroup::ClockSync)) +
           HelpLine(SettingGroup::FrameRate, "R", ChoiceList(SettingGroup::FrameRate)) +
           "  --dp1 R, --dp2 R    a position in the resolution list of the resulting mode and frame rate,\n"
           "                      or its text (\"3840 x 2160\" or 3840x2160); DP2 follows DP1 except in\n"
           "                      Stretch 1 x 2 and Clone\n" +
           HelpLine(SettingGroup::HLimit, "L", ChoiceList(SettingGroup::HLimit)) +
           HelpLine(SettingGroup::VLimit, "L", ChoiceList(SettingGroup::VLimit)) +
           "  --h-bezel N         0 to the H limit; at 60 Hz with clock sync OFF in a stretch mode only\n"
           "  --v-bezel N         0 to the V limit; as --h-bezel, in Stretch 2 x 2 only\n" +
           HelpLine(SettingGroup::Id, "N",
                    "the box's ID, " + std::string(ids.front().name) + " to " + std::string(ids.back().name) +
                        " (with --com only)") +
           "Settings left out keep the box's values. The box's own answer is the starting point\n"
           "(with --all, the first box's), and every other box gets the same settings.\n";
}

using Help = std::string (*)(const CtlSystemText&);

// Each help is a lambda without captures, so it converts to the Help function pointer a CtlCommand
// row stores; most ignore the system text they are passed.
constexpr Help kListHelp = [](const CtlSystemText&) -> std::string {
    return "Finds the boxes on COM1 to COM14, as the control centre's Serial COM switch does, and\n"
           "lists slot, COM port, firmware and box ID. A port that opens but does not answer within\n"
           "20 s ends the search; a line on stderr (with --json also a {\"warning\": ...} line) then names\n"
           "it and the ports not searched. dump --all, identify --all and check --all look at every port.\n";
};

constexpr Help kShowHelp = [](const CtlSystemText&) -> std::string {
    return "Queries the box on COM N and prints its settings, decoded, and its 16 raw bytes.\n";
};

constexpr Help kSetHelp = [](const CtlSystemText&) -> std::string {
    // Built at each call: set's own text, then the --confirm text, then the settings list from
    // SettingsHelp.
    return std::string(
               "Queries the box, changes the settings given and sends them as Apply does:\n"
               "settings (when they changed), set-ID (when --id differs), apply-end, query.\n"
               "With --all: every box found, as Apply with Device Setting Sync (discovery stops\n"
               "at the first silent port and says so).\n"
               "--dry-run only queries and prints the requests that would be sent.\n") +
           kConfirmHelp + SettingsHelp();
};

// Carries the --confirm text, as reset accepts --confirm, but no settings list.
constexpr Help kResetHelp = [](const CtlSystemText&) -> std::string {
    return std::string(
               "Hardware or software reset of the box on COM N, then its settings as show prints them.\n") +
           kConfirmHelp;
};

constexpr Help kPatternHelp = [](const CtlSystemText&) -> std::string {
    return "Switches the test pattern or the RGBW pattern on, or the pattern off, then queries the box.\n"
           "With --all every box found in turn; 'pattern --all off' is the ESC hot key. Discovery\n"
           "stops at the first silent port and says so.\n";
};

constexpr Help kDumpHelp = [](const CtlSystemText&) -> std::string {
    return "Writes the box's settings as a JSON preset (the object 'show --json' prints) to FILE or\n"
           "standard output. With --all: a wall file, every box found on COM1 to COM14 (a silent port\n"
           "is named and passed over) with its box ID, its COM port as a hint and its settings:\n"
           "{\"boxes\": [{\"id\": 1, \"com\": 3, \"settings\": {...}}, ...]}. Boxes that share an ID are\n"
           "refused with the 'zentilectl set --com N --id M' that tells them apart.\n";
};

// Carries the --confirm text but no settings list; the settings come from the preset file.
constexpr Help kLoadHelp = [](const CtlSystemText&) -> std::string {
    return std::string(
               "Applies a preset made by dump, as set does. The keys mode, clock_sync, frame_rate, dp1,\n"
               "dp2 ({\"index\": n, \"text\": t} as dump writes them, where the position must hold that\n"
               "text; or either member alone, a number or a text), h_limit, v_limit, h_bezel and v_bezel\n"
               "are used; firmware, id, raw and com are ignored, so a preset keeps a box's ID; only a box\n"
               "reporting an ID outside 1 to 6 is given ID 1 (with --com), as the control centre's Apply\n"
               "gives it.\n"
               "A wall file (dump --all) goes with --all: every port is looked at and each box found\n"
               "gets the settings of its box ID, wherever it is plugged in. A box whose ID the file\n"
               "does not hold is left as it is; a box of the file that is not found fails the load\n"
               "(exit 1) after the others; boxes that share an ID refuse it.\n") +
           kConfirmHelp;
};

// The only help whose whole text comes from the CtlSystemText passed in.
constexpr Help kDoctorHelp = [](const CtlSystemText& text) { return text.DoctorHelp(); };

constexpr Help kIdentifyHelp = [](const CtlSystemText&) -> std::string {
    return "One box after the other (with --all every box on COM1 to COM14, past a silent port):\n"
           "switches the test pattern on for S seconds (default 3, 0.1 to\n"
           "3600), prints which box shows it ('COM3 (ID 1): test pattern'), then switches it off.\n"
           "Every box gets pattern-off, also one whose pattern-on failed and also on Ctrl-C (a second\n"
           "Ctrl-C ends at once). After a failure the other boxes still follow; exit 1 names each box\n"
           "that failed. Exit 130 after Ctrl-C, 143 after SIGTERM.\n";
};

constexpr Help kCheckHelp = [](const CtlSystemText&) -> std::string {
    return "Compares each box's settings with what 'load --com N PRESET' would make them and prints\n"
           "every field that differs, named as show names it (--json: one object; with --all an array\n"
           "of one object per box). The box ID and firmware are not compared. Only queries are sent.\n"
           "With --all every port is looked at; a silent port is named but is no failure. With a wall\n"
           "file each box is matched by its ID and a box of the file that is not found is a difference\n"
           "(\"box ID 2: not found\").\n"
           "Exit status: 0 every box matches, 3 a setting differs or a box is missing, 1 a box or\n"
           "port failed, 2 wrong usage or a preset that is missing or not valid.\n";
};

constexpr Help kMonitorsHelp = [](const CtlSystemText&) -> std::string {
    return "On an X11 desktop: --apply makes one RandR monitor per panel of the box's display mode on\n"
           "the video output that feeds it (by default the one whose current mode is the box's\n"
           "stretched resolution, DP1), named ZENTILE-COM<N>-<k> with k from 1 row by row from the top\n"
           "left, in place of the output's own monitor; running it again replaces them. Programs and\n"
           "window managers that follow RandR monitors (and Xinerama) then maximise and go full screen\n"
           "on one panel. --remove gives the output its own monitor back (no box is asked);\n"
           "--dry-run prints what --apply would set. Without an X display: exit 2.\n";
};

// Row order is the order of the usage and of CtlCommands(). Each row holds the name, synopsis,
// summary, runner, help and a space-separated completion list. The completion list should name the
// options the runner parses, plus --help: check's row lists --com, --all and --json, as RunCheck
// accepts. For pattern it also holds the positional words test, rgbw and off.
const CtlCommand kCommands[] = {
    {"list", "[--json]", "find the boxes on COM1 to COM14 and list them", RunList, kListHelp,
     "--json --help"},
    {"show", "--com N [--json]", "read the settings of the box on COM N (1 to 255)", RunShow, kShowHelp,
     "--com --json --help"},
    {"set", "(--com N | --all) [settings] [--dry-run | --confirm S] [--json]",
     "change settings, as Apply in the control centre", RunSet, kSetHelp,
     "--com --all --mode --clock-sync --frame-rate --dp1 --dp2 --h-limit --v-limit --h-bezel --v-bezel --id "
     "--dry-run --confirm --confirm-file --json --help"},
    {"reset", "--com N (--hard | --soft) [--confirm S] [--json]", "hardware or software reset", RunReset,
     kResetHelp, "--com --hard --soft --confirm --confirm-file --json --help"},
    {"pattern", "(--com N | --all) (test | rgbw | off)", "test pattern, RGBW pattern or pattern off",
     RunPattern, kPatternHelp, "--com --all --help test rgbw off"},
    {"dump", "(--com N | --all) [--output FILE]", "save a box's settings as a preset, or the wall's (JSON)",
     RunDump, kDumpHelp, "--com --all --output --help"},
    {"load", "(--com N | --all) FILE [--dry-run | --confirm S] [--json]",
     "apply a preset or a wall file made by dump", RunLoad, kLoadHelp,
     "--com --all --dry-run --confirm --confirm-file --json --help"},
    {"doctor", "[--json]", "say what is on each of COM1 to COM14 and why", RunDoctor, kDoctorHelp,
     "--json --help"},
    {"identify", "(--com N | --all) [--seconds S]", "each box shows its test pattern in turn", RunIdentify,
     kIdentifyHelp, "--com --all --seconds --help"},
    {"check", "(--com N | --all) PRESET [--json]", "compare the boxes' settings with a preset or wall file",
     RunCheck, kCheckHelp, "--com --all --json --help"},
    {"monitors", "--com N [--output NAME] (--apply | --remove | --dry-run)",
     "one desktop monitor per panel (Linux, X11)", RunMonitors, kMonitorsHelp,
     "--com --output --apply --remove --dry-run --help"},
};

}  // namespace

// The span views the static table, so it stays valid for the whole run of the program.
std::span<const CtlCommand> CtlCommands()
{
    return kCommands;
}

const CtlCommand* FindCtlCommand(std::string_view name)
{
    // A linear search with exact, case-sensitive comparison; the first row with that name wins.
    const auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                                 [&](const CtlCommand& c) { return c.name == name; });
    // A pointer into the static table, so callers may keep it.
    return it == std::end(kCommands) ? nullptr : it;
}

std::string ToolUsage(const CtlSystemText& text)
{
    std::string usage = kToolUsageStart;
    for (const CtlCommand& c : kCommands) {
        // "  list [--json]" is 15 characters, so 30 spaces bring its summary to column 45.
        std::string line = "  " + std::string(c.name) + " " + std::string(c.synopsis);
        // A line of 45 characters or more, such as set's, ends there, and its summary starts on
        // the next line after 45 spaces; a line of exactly 45 moves too, since nothing would
        // separate it from the summary.
        if (line.size() < kSummaryColumn)
            line.resize(kSummaryColumn, ' ');
        else
            line += "\n" + std::string(kSummaryColumn, ' ');
        usage += line + std::string(c.summary) + "\n";
    }
    // The system's port-naming text goes between the --version and trace notes and the exit
    // statuses.
    return usage + kToolUsageMiddle + text.PortNamingHelp() + kToolUsageEnd;
}
