/*
 * Reads, writes, loads and checks wall files. ReadPresetOrWall treats a file as a wall when its
 * top-level object has a "boxes" key, and ReadWall then validates every entry before any box is
 * touched. DumpWall scans every port and writes the boxes it finds as a wall file. LoadWall and
 * CheckEveryPort each scan, report shared IDs, pair the file's boxes with the found boxes by ID
 * through MatchWall, and then either edit or compare the boxes. A Match points into both the wall
 * vector and the found-box vector, so both must outlive the list of matches.
 */
#include "tools/zentilectl/CtlWall.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <sstream>

#include "device/BoxSession.h"
#include "device/SettingsRecord.h"
#include "tools/zentilectl/CtlScan.h"

namespace {

using Json = nlohmann::ordered_json;

// Only JSON integers pass, signed or unsigned, so 3.0 and "3" fail. The range is checked on the
// 64-bit value before it is narrowed, and out is left untouched on any failure.
bool WholeNumber(const Json& v, int low, int high, int& out)
{
    if (!v.is_number_integer() && !v.is_number_unsigned())
        return false;
    const auto value = v.get<int64_t>();
    if (value < low || value > high)
        return false;
    out = int(value);
    return true;
}

// The boxes of a wall file's object; false, with the reason, when it holds
// anything else.
bool ReadWall(const Json& doc, std::vector<WallBox>& wall, std::string& why)
{
    // Any top-level key other than "boxes" is refused, so a misspelled key fails instead of being
    // ignored.
    for (auto member = doc.begin(); member != doc.end(); ++member)
        if (member.key() != "boxes") {
            why = "unknown key \"" + member.key() + "\" beside \"boxes\"";
            return false;
        }
    // ReadPresetOrWall calls this only after it has found "boxes" in doc.
    const Json& boxes = doc["boxes"];
    if (!boxes.is_array() || boxes.empty()) {
        why = "boxes: a wall file lists its boxes in a non-empty array";
        return false;
    }
    std::set<int> ids;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Json& entry = boxes[i];
        const std::string where = "boxes[" + std::to_string(i) + "]";
        if (!entry.is_object()) {
            why = where + ": a box is a JSON object";
            return false;
        }
        WallBox box;
        // Each wall box starts with bezelsWhereOffered set before its settings are read, just as
        // CheckEveryPort does for a single preset.
        box.changes.bezelsWhereOffered = true;
        for (auto member = entry.begin(); member != entry.end(); ++member)
            if (member.key() != "id" && member.key() != "com" && member.key() != "settings") {
                why = where + ": unknown key \"" + member.key() + "\"";
                return false;
            }
        if (!entry.contains("id") || !WholeNumber(entry["id"], 0, 255, box.id)) {
            why = where + ": id: a box ID from 0 to 255 is needed";
            return false;
        }
        if (!entry.contains("com") || !WholeNumber(entry["com"], 1, 255, box.com)) {
            why = where + ": com: a port number from 1 to 255 is needed";
            return false;
        }
        // IDs must be unique because load and check match boxes by ID. Repeated ports are allowed.
        if (!ids.insert(box.id).second) {
            why = "box ID " + std::to_string(box.id) + " appears twice";
            return false;
        }
        std::string reason;
        if (!entry.contains("settings") || !entry["settings"].is_object()) {
            why =
                "box ID " + std::to_string(box.id) + ": settings: an object like the one dump --com N writes";
            return false;
        }
        // From here on, errors are prefixed with the box ID rather than the array index, since the
        // ID is now known to be valid.
        if (!PresetChanges(entry["settings"], box.changes, reason)) {
            why = "box ID " + std::to_string(box.id) + ": " + reason;
            return false;
        }
        wall.push_back(std::move(box));
    }
    return true;
}

// A wall box and the box found with its ID.
struct Match {
    // Points into the wall vector; not owned.
    const WallBox* want;
    // Points into the vector of found boxes; not owned.
    const FoundBox* box;
};

// Pairs the wall file's boxes with the boxes found, by ID, and says on stderr
// which box moved to another port, which box found the file does not hold
// (extra: what happens to it) and which box of the file was not found (with
// what its port showed). IDs that two boxes share match nothing.
void MatchWall(const CtlContext& ctx, const std::string& file, const std::vector<WallBox>& wall,
               const std::vector<FoundBox>& boxes, const std::vector<ScannedPort>& ports,
               const std::string& extra, std::vector<Match>& matched, std::vector<const WallBox*>& missing)
{
    // Holds every found box under its ID. An ID held by two or more boxes is added to missing
    // without a message here, because ReportSharedIds has already named it.
    std::map<int, std::vector<const FoundBox*>> byId;
    for (const FoundBox& b : boxes)
        byId[b.Id()].push_back(&b);
    std::set<int> wanted;
    for (const WallBox& w : wall)
        wanted.insert(w.id);
    for (const WallBox& w : wall) {
        const auto found = byId.find(w.id);
        if (found == byId.end() || found->second.size() != 1) {
            if (found == byId.end()) {
                std::string port = file + " has it on " + ComName(w.com);
                // Adds what the file's port showed during the scan. Any outcome other than
                // NoAnswer reads as "did not open". Nothing is added when that port now holds a
                // different box or is not in ports.
                for (const ScannedPort& p : ports)
                    if (p.probe.com == w.com && p.probe.outcome != PortProbe::Found) {
                        port += p.probe.outcome == PortProbe::NoAnswer ? ", which did not answer"
                                                                       : ", which did not open";
                    }
                ctx.err << "zentilectl: box ID " << w.id << ": not found (" << port << ")\n";
            }
            missing.push_back(&w);
            continue;
        }
        const FoundBox& box = *found->second.front();
        // A moved box is only reported, and the match still goes ahead, because the port in the
        // file is a hint.
        if (box.com != w.com)
            ctx.err << "zentilectl: box ID " << w.id << " is on " << ComName(box.com) << " now (" << file
                    << " has it on " << ComName(w.com) << ")\n";
        matched.push_back(Match{&w, &box});
    }
    // Found boxes whose ID the file does not list are named with extra, for example "left as it
    // is" from load.
    for (const FoundBox& b : boxes)
        if (!wanted.count(b.Id()))
            ctx.err << "zentilectl: box ID " << b.Id() << " on " << ComName(b.com) << " is not in " << file
                    << "; " << extra << "\n";
}

}  // namespace

bool ReadPresetOrWall(const CtlContext& ctx, const std::string& file, SettingsChanges& preset,
                      std::vector<WallBox>& wall, bool& isWall)
{
    // Prefixes every failure with the file name and returns false, so each error path is a single
    // return.
    auto fail = [&](const std::string& why) {
        ctx.err << "zentilectl: " << file << ": " << why << "\n";
        return false;
    };
    std::string text, error;
    // A failed read returns without adding a second message here.
    if (!ReadToolFile(ctx, file, text))
        return false;
    Json doc;
    if (!ParsePresetText(text, doc, error))
        return fail("not valid JSON: " + error);
    // Only a top-level object with "boxes" is a wall. Anything else, arrays included, goes to
    // PresetChanges, which decides whether it is a valid preset.
    isWall = doc.is_object() && doc.contains("boxes");
    if (isWall ? !ReadWall(doc, wall, error) : !PresetChanges(doc, preset, error))
        return fail(error);
    return true;
}

int DumpWall(const CtlContext& ctx, const std::string* output)
{
    // A port that failed while it was read could be hiding a box, and the file would then lack it
    // without saying so, so nothing is written in that case.
    bool portFailed = false;
    const std::vector<FoundBox> boxes = ScanBoxes(ctx, nullptr, &portFailed);
    if (portFailed) {
        ctx.err << "zentilectl: no wall file written: a box on that port would be missing from it\n";
        return CtlExit::kFailure;
    }
    if (boxes.empty()) {
        ctx.err << "zentilectl: " << NoBoxFoundText() << "\n";
        return CtlExit::kFailure;
    }
    // With an empty wanted set, the suggested IDs come only from the settings table's unused
    // choices.
    if (ReportSharedIds(ctx, boxes, {})) {
        ctx.err << "zentilectl: no wall file written: load matches boxes by ID\n";
        return CtlExit::kFailure;
    }
    // The text is built by hand so that each box takes one line of the array, with a comma after
    // every entry except the last.
    std::string text = "{\"boxes\": [\n";
    for (size_t i = 0; i < boxes.size(); ++i) {
        // The settings JSON is parsed back so that com and id, which the entry holds at its own
        // level, appear only once.
        Json settings = Json::parse(SettingsJson(boxes[i].com, boxes[i].record));
        settings.erase("com");
        settings.erase("id");
        text += "  " + JsonLine({{"id", boxes[i].Id()}, {"com", boxes[i].com}, {"settings", settings}}) +
                (i + 1 < boxes.size() ? ",\n" : "\n");
    }
    text += "]}\n";
    // A null output means the wall file goes to ctx.out.
    if (!output) {
        ctx.out << text;
        return CtlExit::kOk;
    }
    // trunc replaces any older file. The check covers both the write and the flush, so a full disk
    // is also reported.
    std::ofstream out(*output, std::ios::binary | std::ios::trunc);
    if (!(out << text) || !(out.flush())) {
        ctx.err << "zentilectl: " << *output << ": cannot be written\n";
        return CtlExit::kFailure;
    }
    return CtlExit::kOk;
}

// Steps run in this order: scan, refuse on shared IDs, match, test every edit against the scanned
// records, hold the boxes for confirmation, then for each box reopen it, edit against the record
// it confirms and apply. No portFailed flag is passed, so a broken port does not stop the load.
int LoadWall(const CtlContext& ctx, const std::string& file, const std::vector<WallBox>& wall, bool dryRun,
             bool json, const ConfirmOptions& confirm)
{
    std::vector<ScannedPort> ports;
    const std::vector<FoundBox> boxes = ScanBoxes(ctx, &ports);
    std::set<int> wanted;
    for (const WallBox& w : wall)
        wanted.insert(w.id);
    if (ReportSharedIds(ctx, boxes, wanted)) {
        ctx.err << "zentilectl: nothing was loaded\n";
        return CtlExit::kFailure;
    }
    std::vector<Match> matched;
    std::vector<const WallBox*> missing;
    MatchWall(ctx, file, wall, boxes, ports, "left as it is", matched, missing);
    // Finding only some of the file's boxes still loads those that were found; the missing ones
    // make the exit status a failure at the end.
    if (matched.empty()) {
        ctx.err << "zentilectl: no box of " << file << " was found; nothing was loaded\n";
        return CtlExit::kFailure;
    }
    // Every box's settings are checked before anything is sent.
    for (const Match& m : matched) {
        BoxPacket edited;
        EditError error;
        // A value the box cannot take is the file's fault, so the run returns kUsage before any
        // box is held or changed.
        if (!EditRecord(m.box->record, m.want->changes, edited, error)) {
            ctx.err << "zentilectl: " << file << ": box ID " << m.want->id << ": " << PresetKey(error.field)
                    << ": " << error.reason << "\n";
            return CtlExit::kUsage;
        }
    }

    ConfirmRun confirmRun(ctx, confirm);
    // A dry run holds nothing.
    if (!dryRun) {
        std::vector<HeldBox> held;
        for (const Match& m : matched)
            held.push_back(HeldBox{m.box->com, m.box->record});
        if (!confirmRun.Hold(held))
            return CtlExit::kFailure;
    }
    std::ostringstream result;
    std::vector<HeldBox> now;
    bool failed = false;
    for (const Match& m : matched) {
        // Each box gets its own session, opened only for that box.
        BoxSession session(ctx.ports, ctx.clock);
        bool read = false;
        BoxPacket edited;
        EditError error;
        // The box is reopened and the edit is redone against the record it confirms now, because
        // the box may have changed since the scan.
        if (!OpenTargetBoxes(ctx, session, BoxTarget{m.box->com, false}, read) ||
            !EditRecord(session.Confirmed(), m.want->changes, edited, error)) {
            if (read)  // the box answers other settings than a moment ago
                ctx.err << "zentilectl: " << file << ": box ID " << m.want->id << ": "
                        << PresetKey(error.field) << ": " << error.reason << "\n";
            failed = true;
        } else {
            session.Working() = edited;
            // A dry run prints the plan and moves to the next box, adding nothing to result or
            // now.
            if (dryRun) {
                PrintPlan(ctx, session.PlanApply(), json);
                continue;
            }
            const SessionResult r = session.Apply();
            if (!r.Ok()) {
                ReportSessionStepFailure(ctx, session, r);
                failed = true;
            } else if (json) {
                result << SettingsJson(m.box->com, session.Confirmed()) << "\n";
            } else {
                PrintSettingsText(result, m.box->com, session.Confirmed());
            }
            // now also gets the box after a failed apply; the check below then returns through
            // PutBackAfterFailure when a confirm run is active.
            now.push_back(HeldBox{m.box->com, session.Confirmed()});
        }
        // With a confirm run active, the first failure stops the loop and puts the boxes back.
        // Without one, the remaining boxes are still loaded.
        if (failed && confirmRun.Active()) {
            session.Disconnect();
            return confirmRun.PutBackAfterFailure();
        }
    }
    // A status other than kOk returns before result is printed, so a run that was put back writes
    // nothing on ctx.out.
    if (confirmRun.Active())
        if (const int status = confirmRun.Ask(now); status != CtlExit::kOk)
            return status;
    ctx.out << result.str();
    // Missing boxes make the exit a failure even when every matched box was loaded.
    return failed || !missing.empty() ? CtlExit::kFailure : CtlExit::kOk;
}

int CheckEveryPort(const CtlContext& ctx, const std::string& file, bool json)
{
    SettingsChanges preset;
    preset.bezelsWhereOffered = true;
    std::vector<WallBox> wall;
    bool isWall = false;
    // An unreadable or invalid file returns kUsage, before any port is scanned.
    if (!ReadPresetOrWall(ctx, file, preset, wall, isWall))
        return CtlExit::kUsage;
    std::vector<ScannedPort> ports;
    bool failed = false;
    const std::vector<FoundBox> boxes = ScanBoxes(ctx, &ports, &failed);

    bool refused = false, differs = false;
    Json results = Json::array();
    // results is printed only with --json; into is null otherwise.
    Json* into = json ? &results : nullptr;
    auto count = [&](BoxCheckResult r) {
        refused = refused || r == BoxCheckResult::Refused;
        differs = differs || r == BoxCheckResult::Differs;
    };
    // With a preset, every found box is checked against the same settings, and finding no box at
    // all is a failure.
    if (!isWall) {
        if (boxes.empty()) {
            ctx.err << "zentilectl: " << NoBoxFoundText() << "\n";
            return CtlExit::kFailure;
        }
        for (const FoundBox& box : boxes)
            count(CheckBoxRecord(ctx, box.com, box.record, preset, file, into));
    } else {
        std::set<int> wanted;
        for (const WallBox& w : wall)
            wanted.insert(w.id);
        // The result is not used: the check goes on, and boxes with a shared ID end up in missing
        // through MatchWall.
        ReportSharedIds(ctx, boxes, wanted);
        std::vector<Match> matched;
        std::vector<const WallBox*> missing;
        MatchWall(ctx, file, wall, boxes, ports, "not checked", matched, missing);
        for (const Match& m : matched)
            count(CheckBoxRecord(ctx, m.box->com, m.box->record, m.want->changes, file, into));
        // Each missing box is added with com null and found false; results is printed only with
        // --json.
        for (const WallBox* w : missing)
            results.push_back({{"com", nullptr}, {"id", w->id}, {"matches", false}, {"found", false}});
        // A box missing from the wall counts as a difference.
        differs = differs || !missing.empty();
    }
    if (json)
        ctx.out << JsonLine(results) << "\n";
    // Exit precedence: a refused value gives kUsage, then a failed port gives kFailure, then any
    // difference gives kDiffers.
    if (refused)
        return CtlExit::kUsage;
    if (failed)
        return CtlExit::kFailure;
    return differs ? CtlExit::kDiffers : CtlExit::kOk;
}
