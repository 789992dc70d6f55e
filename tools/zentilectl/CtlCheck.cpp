// check: does a wall still have its settings? Each box's settings are compared
// with what `load` of a preset would make them, field by field as `show`
// names them, and only queries go to the boxes.
#include <nlohmann/json.hpp>
#include <ostream>

#include "device/BoxSession.h"
#include "device/PresetJson.h"
#include "device/SettingsEdit.h"
#include "device/SettingsRecord.h"
#include "tools/zentilectl/CtlCommon.h"
#include "tools/zentilectl/CtlWall.h"

namespace {

using Json = nlohmann::ordered_json;

// One box as read (box) and as the preset would leave it (expected); com and id name the box in
// the text and JSON output.
struct BoxCheck {
    int com = 0;
    int id = 0;
    BoxPacket box;
    BoxPacket expected;
};

void PrintText(const CtlContext& ctx, const BoxCheck& c, const std::string& preset)
{
    // Both lists come from ShownSettings and are paired by position, up to the shorter list.
    const std::vector<ShownSetting> box = ShownSettings(c.box);
    const std::vector<ShownSetting> expected = ShownSettings(c.expected);
    std::vector<size_t> differing;
    for (size_t i = 0; i < box.size() && i < expected.size(); ++i)
        if (box[i].value != expected[i].value)
            differing.push_back(i);
    // With two fields differing the output is a heading such as "<port> (ID 1): 2 settings differ
    // from <preset>", then one line per field: its label, the box's value, then the preset's.
    ctx.out << ComName(c.com) << " (ID " << c.id << "): ";
    if (differing.empty()) {
        ctx.out << "matches " << preset << "\n";
        return;
    }
    ctx.out << differing.size() << (differing.size() == 1 ? " setting differs" : " settings differ")
            << " from " << preset << "\n";
    for (size_t i : differing)
        ctx.out << box[i].label << box[i].value << " on the box, " << expected[i].value << " in the preset\n";
}

}  // namespace

BoxCheckResult CheckBoxRecord(const CtlContext& ctx, int com, const BoxPacket& record,
                              const SettingsChanges& changes, const std::string& preset, Json* results)
{
    // The ID is read from the record's box ID field; expected is filled by EditRecord below.
    BoxCheck c{com, record[Record::kBoxId], record, {}};
    EditError error;
    // EditRecord applies the preset's changes to the box's record; this only computes the expected
    // record and sends nothing to the box.
    if (!EditRecord(c.box, changes, c.expected, error)) {
        // load would refuse this preset for this box.
        ctx.err << "zentilectl: " << preset << ": " << PresetKey(error.field) << ": " << error.reason
                << " (for the box on " << ComName(c.com) << ")\n";
        return BoxCheckResult::Refused;
    }
    if (results)
        results->push_back(CheckObject(c.com, c.id, c.box, c.expected));
    else
        PrintText(ctx, c, preset);
    // The verdict compares ComparedSettings, while PrintText lists the shown values, so what
    // counts as a difference follows ComparedSettings.
    return ComparedSettings(c.box) == ComparedSettings(c.expected) ? BoxCheckResult::Matches
                                                                   : BoxCheckResult::Differs;
}

int RunCheck(const CtlContext& ctx, const std::vector<std::string>& args)
{
    CommandLine a;
    int status = 0;
    // The OptionSet: --com takes a value, nothing is repeatable, and --all and --json are flags.
    if (!ParseCommand(ctx, "check", args, {{"--com"}, {}, {"--all", "--json"}}, a, status))
        return status;
    if (a.positional.size() != 1)
        return UsageError(ctx, "check",
                          a.positional.empty() ? "check needs a PRESET file" : "check takes one PRESET");
    BoxTarget target;
    if (!ParseBoxTarget(ctx, "check", a, true, target, status))
        return status;
    const std::string& preset = a.positional[0];
    // With --all the whole run, preset reading included, is left to CheckEveryPort.
    if (target.all)
        return CheckEveryPort(ctx, preset, a.Has("--json"));
    SettingsChanges changes;
    // A preset that cannot be read or is not valid ends with the usage status before any port is
    // opened.
    if (!ReadPresetFile(ctx, preset, changes))
        return CtlExit::kUsage;

    BoxSession session(ctx.ports, ctx.clock);
    bool firstRead = false;
    if (!OpenTargetBoxes(ctx, session, target, firstRead))
        return CtlExit::kFailure;

    // When the first box could not be read the run already counts as failed, and the loop starts
    // at index 1.
    bool failed = !firstRead, invalid = false, differs = false;
    Json results = Json::array();
    const DeviceList& devices = session.Devices();
    for (int i = firstRead ? 0 : 1; i < devices.count; ++i) {
        const BoxEntry& entry = devices.entries[size_t(i)];
        // The first box's settings are in the records already; every other
        // box is queried as selecting it in the window does.
        if (i > 0) {
            // A failed select is reported, and the remaining boxes are still checked.
            const SessionResult r = session.Select(i);
            if (!r.Ok()) {
                ReportSessionStepFailure(ctx, session, r);
                failed = true;
                continue;
            }
        }
        // With ctx.json set, objects are collected and printed after the loop; otherwise each box
        // is printed as it is checked.
        const BoxCheckResult result = CheckBoxRecord(ctx, entry.comNumber, session.Confirmed(), changes,
                                                     preset, ctx.json ? &results : nullptr);
        invalid = invalid || result == BoxCheckResult::Refused;
        differs = differs || result == BoxCheckResult::Differs;
    }
    // One box, one object.
    for (const Json& result : results)
        ctx.out << JsonLine(result) << "\n";
    // Refused beats failed, which beats differs: one box differing while another fails to select
    // gives kFailure, not kDiffers.
    if (invalid)
        return CtlExit::kUsage;
    if (failed)
        return CtlExit::kFailure;
    return differs ? CtlExit::kDiffers : CtlExit::kOk;
}
