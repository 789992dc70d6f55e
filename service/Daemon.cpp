/*
 * Keeps a map of boxes by port. Rescans fill it by querying every port without an online box, and
 * polls query each known box that is not offline. Each job's outcome becomes status, state, drift
 * and discovery topics, published retained and only when their text changes. Commands arrive
 * through OnMessage, are checked and carried out at once through BoxJobs, and each gives one
 * result line in the log and one on the box's result topic. RunDue must be called again after the
 * delay it returns; an identify's end is queued there, so its result comes when the pattern goes
 * off. Nothing is published while disconnected, and OnConnected publishes every retained topic
 * again.
 */
#include "service/Daemon.h"

#include <algorithm>
#include <cmath>

#include "device/PresetJson.h"
#include "device/SettingsRecord.h"
#include "device/SettingsView.h"
#include "service/HomeAssistant.h"

namespace {

using Json = nlohmann::ordered_json;

// These status payloads are also matched against the discovery status payload, and a box's status
// decides whether polls and rescans query it.
constexpr const char* kOnline = "online";
constexpr const char* kOffline = "offline";
constexpr const char* kBusy = "busy";
// Used when the identify payload is empty or only whitespace.
constexpr uint32_t kDefaultIdentifyMs = 3000;

// Text from the network, made safe for a log line: printable ASCII only, cut
// short.
std::string Printable(const std::string& text)
{
    // Each of the first 200 characters is kept only if it is printable ASCII, else it becomes '?';
    // three dots mark longer text, so a 300-byte payload logs as 200 characters and "...".
    std::string out;
    for (char c : text.substr(0, 200))
        out += (c >= 0x20 && c < 0x7f) ? c : '?';
    return text.size() > 200 ? out + "..." : out;
}

std::string Trimmed(const std::string& text)
{
    // Empty or all-whitespace text gives an empty string; otherwise find_last_not_of surely
    // succeeds, so "  soft" followed by CR and LF gives "soft".
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The error object for a payload the command cannot take; Result logs its cause.
Json PayloadError(const std::string& cause)
{
    return {{"step", "payload"}, {"cause", cause}};
}

// identify's seconds: a decimal number from 0.1 to 3600.
bool ParseIdentifySeconds(const std::string& text, uint32_t& ms)
{
    // The caller passes the trimmed payload, so a blank payload means the three-second default.
    if (text.empty()) {
        ms = kDefaultIdentifyMs;
        return true;
    }
    // Only digits and dots pass, so signs, exponents and spaces never reach stod.
    if (text.size() > 16 || text.find_first_not_of("0123456789.") != std::string::npos)
        return false;
    try {
        size_t used = 0;
        const double seconds = std::stod(text, &used);
        // used catches a second dot, since "1.2.3" stops after "1.2"; a lone "." makes stod throw,
        // which is caught below.
        if (used != text.size() || !std::isfinite(seconds) || seconds < 0.1 || seconds > 3600)
            return false;
        // Rounded to whole milliseconds: 2.5 gives 2500, 0.1 gives 100.
        ms = uint32_t(std::lround(seconds * 1000));
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

Daemon::Daemon(const DaemonConfig& config, MessageBroker& broker, SerialPortProvider& ports, Clock& clock,
               Log log)
    : config_(config),
      broker_(broker),
      clock_(clock),
      log_(std::move(log)),
      jobs_(ports, clock),
      topics_(config.topicPrefix, config.node)
{
    // The preset texts were read once already while loading the configuration. One that fails to
    // read leaves its port without an entry, so that box gets no drift topic and BoxDiscovery is
    // told it has no preset.
    for (const auto& [com, text] : config_.presets) {
        SettingsChanges changes;
        std::string error;
        if (ReadPresetText(text, changes, error))
            presets_[com] = changes;
    }
}

uint64_t Daemon::NowMs()
{
    const uint64_t ticks = clock_.Ticks();
    const uint64_t perSecond = clock_.TicksPerSecond();
    // Whole seconds and the remainder are scaled apart, so ticks times 1000 is never formed and
    // cannot overflow for large tick counts; with 1000000 ticks per second, 2500000 ticks give
    // 2000 + 500 = 2500 ms.
    return ticks / perSecond * 1000 + ticks % perSecond * 1000 / perSecond;
}

void Daemon::Publish(const std::string& topic, const std::string& payload, bool retain)
{
    if (!connected_)
        return;  // everything retained goes out again on the next connection
    std::string error;
    // A failed publish is logged and not retried.
    if (!broker_.Publish(topic, payload, retain, error))
        log_("broker: cannot publish " + topic + ": " + error);
}

void Daemon::PublishBox(int com)
{
    const Box& box = boxes_[com];
    // A port that never answered has nothing to publish; state and drift go out only once they
    // hold text.
    if (!box.known)
        return;
    Publish(topics_.Box(com, "status"), box.status, true);
    if (!box.state.empty())
        Publish(topics_.Box(com, "state"), box.state, true);
    if (!box.drift.empty())
        Publish(topics_.Box(com, "drift"), box.drift, true);
}

void Daemon::PublishDiscovery(int com)
{
    const Box& box = boxes_[com];
    // Discovery waits for the first state, so it is always built from a record the box sent.
    if (!config_.discovery || !box.known || box.state.empty())
        return;
    for (const auto& [topic, payload] :
         BoxDiscovery(topics_, config_.discoveryPrefix, com, box.record, presets_.count(com) > 0)) {
        // discovery_ holds the last payload per topic, so an unchanged entity is not sent again
        // with every record.
        std::string& last = discovery_[topic];
        if (last != payload) {
            last = payload;
            Publish(topic, payload, true);
        }
    }
}

void Daemon::PublishEverything()
{
    Publish(topics_.NodeStatus(), kOnline, true);
    // Emptying the cache makes every discovery payload go out again on this connection.
    discovery_.clear();
    for (const auto& [com, box] : boxes_) {
        PublishBox(com);
        PublishDiscovery(com);
    }
}

void Daemon::OnConnected()
{
    connected_ = true;
    disconnectCauses_.clear();
    log_("broker: connected to " + config_.broker);
    // set/+ brings in the one-setting topics set/<key>. A failed subscription is logged and the
    // others are still tried.
    for (const char* command : {"set", "set/+", "reset", "pattern", "identify", "load", "check"}) {
        std::string error;
        const std::string filter = topics_.BoxFilter(command);
        if (!broker_.Subscribe(filter, error))
            log_("broker: cannot subscribe to " + filter + ": " + error);
    }
    if (config_.discovery) {
        std::string error;
        // Its online payload tells when the discovery consumer is back, so that OnMessage can send
        // discovery again.
        if (!broker_.Subscribe(config_.discoveryPrefix + "/status", error))
            log_("broker: cannot subscribe to " + config_.discoveryPrefix + "/status: " + error);
    }
    PublishEverything();
}

void Daemon::OnDisconnected(const std::string& why)
{
    // Each cause once until the next connection, not at every attempt.
    if (disconnectCauses_.insert(why).second)
        log_("broker: " + why + "; trying again");
    connected_ = false;
}

uint64_t Daemon::RunDue()
{
    uint64_t now = NowMs();
    // A due identify is copied and erased before its pattern is switched off, so Shutdown cannot
    // end it a second time; after an erase, i stays put to read the element that moved into its
    // place.
    for (size_t i = 0; i < identifies_.size();) {
        if (identifies_[i].endMs <= now) {
            const Identify due = identifies_[i];
            identifies_.erase(identifies_.begin() + long(i));
            EndIdentify(due);
            // Every job takes time on the port, so the clock is read again after each one.
            now = NowMs();
        } else {
            ++i;
        }
    }
    // Only when WatchPorts was given a check; a change moves the rescan forward to now.
    if (portExists_ && now >= nextWatchMs_) {
        if (PortsChanged())
            nextRescanMs_ = now;
        nextWatchMs_ = now + kPortWatchMs;
    }
    // nextRescanMs_ starts at 0, so the first call rescans at once; the next rescan counts from
    // the end of this one.
    if (now >= nextRescanMs_) {
        Rescan();
        now = NowMs();
        nextRescanMs_ = now + uint64_t(config_.rescanSeconds * 1000);
    }
    // RequestStop from another thread ends the polls after the current box. Offline boxes are left
    // to Rescan, while busy ones keep being polled.
    for (auto& [com, box] : boxes_) {
        if (stopping_)
            break;
        if (box.known && box.status != kOffline && box.nextPollMs <= now) {
            TakeOutcome(com, jobs_.Query(com));
            now = NowMs();
            box.nextPollMs = now + uint64_t(config_.pollSeconds * 1000);
        }
    }
    // The wait is the earliest of the rescan, each pollable box, each identify's end and the port
    // watch; anything already due gives 0.
    uint64_t next = nextRescanMs_;
    for (const auto& [com, box] : boxes_)
        if (box.known && box.status != kOffline)
            next = std::min(next, box.nextPollMs);
    for (const Identify& identify : identifies_)
        next = std::min(next, identify.endMs);
    if (portExists_)
        next = std::min(next, nextWatchMs_);
    return next > now ? next - now : 0;
}

bool Daemon::PortsChanged()
{
    // A port seen for the first time is only recorded, so the first look reports no change. After
    // that, either flip is logged and counts, and a known box on a vanished port goes offline
    // without a query.
    bool changed = false;
    for (int com = kFirstPort; com <= kLastPort; ++com) {
        const bool exists = portExists_(com);
        const auto last = present_.find(com);
        if (last != present_.end() && last->second != exists) {
            changed = true;
            log_(ComName(com) + (exists ? ": port appeared" : ": port vanished"));
            if (!exists && boxes_[com].known)
                SetStatus(com, kOffline);
        }
        present_[com] = exists;
    }
    return changed;
}

void Daemon::Rescan()
{
    // Every port without a box that answers: new boxes, boxes back, and past
    // a port that opens but stays silent.
    for (int com = kFirstPort; com <= kLastPort && !stopping_; ++com) {
        // Only known online boxes are skipped, so offline and busy boxes are queried again here.
        const auto it = boxes_.find(com);
        if (it != boxes_.end() && it->second.known && it->second.status == kOnline)
            continue;
        const JobOutcome outcome = jobs_.Query(com);
        // A failed query on a port with no known box is dropped, so empty ports never get a status
        // topic; on a known box it sets busy or offline.
        if (outcome.IsOk() || (it != boxes_.end() && it->second.known))
            TakeOutcome(com, outcome);
        // Setting the poll time here keeps RunDue from querying the box again right after the
        // rescan found it.
        if (outcome.IsOk())
            boxes_[com].nextPollMs = NowMs() + uint64_t(config_.pollSeconds * 1000);
    }
}

void Daemon::SetStatus(int com, const std::string& status)
{
    Box& box = boxes_[com];
    // An unchanged status is neither logged nor published; a new Box starts with an empty status,
    // so its first status always goes out.
    if (box.status == status)
        return;
    box.status = status;
    log_(ComName(com) + ": " + status);
    Publish(topics_.Box(com, "status"), status, true);
}

void Daemon::TakeOutcome(int com, const JobOutcome& outcome)
{
    // answered is tested, not kind: a job that failed after the box answered still marks it online
    // and takes the record it returned.
    if (outcome.answered) {
        // Only the first answer on a port logs the box's ID and firmware.
        const bool found = !boxes_[com].known;
        boxes_[com].known = true;
        if (found)
            log_(ComName(com) + ": box ID " + std::to_string(outcome.record[Record::kBoxId]) + ", firmware " +
                 std::to_string(outcome.record[Record::kFirmware]));
        SetStatus(com, kOnline);
        TakeRecord(com, outcome.record);
        return;
    }
    if (!boxes_[com].known)
        return;
    // A port another program holds says nothing about the box behind it.
    SetStatus(com, outcome.kind == JobOutcome::Busy ? kBusy : kOffline);
}

void Daemon::TakeRecord(int com, const BoxPacket& record)
{
    Box& box = boxes_[com];
    box.record = record;
    // The state is compared as text, so a poll that reads the same settings publishes nothing.
    const std::string state = SettingsJson(com, record);
    if (state != box.state) {
        box.state = state;
        Publish(topics_.Box(com, "state"), state, true);
    }
    // The preset applied to the current record gives the expected settings, and CheckObject
    // compares the two. If the preset cannot apply to this record, the drift says matches false
    // with the refusing key and reason.
    if (const auto preset = presets_.find(com); preset != presets_.end()) {
        BoxPacket expected;
        EditError error;
        const Json drift = EditRecord(record, preset->second, expected, error)
                               ? CheckObject(com, record[Record::kBoxId], record, expected)
                               : Json{{"com", com},
                                      {"id", record[Record::kBoxId]},
                                      {"matches", false},
                                      {"error", {{"key", PresetKey(error.field)}, {"reason", error.reason}}}};
        const std::string text = JsonLine(drift);
        if (text != box.drift) {
            box.drift = text;
            Publish(topics_.Box(com, "drift"), text, true);
        }
    }
    PublishDiscovery(com);
}

void Daemon::OnMessage(const std::string& topic, const std::string& payload)
{
    // The discovery status topic is acted on only when discovery is on and the trimmed payload is
    // online. Either way the message stops here and is never read as a box command.
    if (topic == config_.discoveryPrefix + "/status") {
        if (config_.discovery && Trimmed(payload) == kOnline) {
            log_("Home Assistant is online: discovery published again");
            discovery_.clear();
            for (const auto& [com, box] : boxes_)
                PublishDiscovery(com);
        }
        return;
    }
    int com = 0;
    std::string command;
    // Topics that do not parse as a box topic with a command are ignored.
    if (!topics_.ParseBoxTopic(topic, com, command))
        return;
    RunCommand(com, command, topic, payload);
}

void Daemon::Result(int com, const std::string& topic, const Json& request, bool ok, const Json& error,
                    const Json& extra)
{
    // The result object holds the topic and ok always, the request when the payload carried one,
    // and the error only on failure; every member of extra (check's comparison) is then copied in.
    Json result = {{"topic", topic}, {"ok", ok}};
    if (!request.is_null())
        result["request"] = request;
    if (!ok)
        result["error"] = error;
    if (!extra.is_null())
        for (auto it = extra.begin(); it != extra.end(); ++it)
            result[it.key()] = it.value();
    // The box's topic with an empty command is its prefix, and cutting it off leaves the command
    // part; the min keeps substr in range when the topic is shorter.
    const std::string box = topics_.Box(com, "");
    std::string line =
        ComName(com) + ": " + Printable(topic.substr(std::min(box.size(), topic.size()))) + ": ";
    // The log shows ok, else the error's message, else a refusal by key and reason, else the
    // cause, else "failed".
    if (ok) {
        line += "ok";
    } else if (error.contains("message")) {
        line += error["message"].get<std::string>();
    } else if (error.contains("key")) {
        line += "refused " + error["key"].get<std::string>() + ": " +
                Printable(error["reason"].get<std::string>());
    } else {
        line += Printable(error.value("cause", std::string("failed")));
    }
    log_(line);
    // Results are not retained, so one raised while disconnected is dropped by Publish.
    Publish(topics_.Box(com, "result"), JsonLine(result), false);
}

void Daemon::RunCommand(int com, const std::string& command, const std::string& topic,
                        const std::string& payload)
{
    static const std::vector<std::string> commands = {"set", "reset", "pattern", "identify", "load", "check"};
    // set/<key> topics are matched by prefix; any other word outside the list is left alone.
    const bool setKey = command.rfind("set/", 0) == 0;
    if (!setKey && std::find(commands.begin(), commands.end(), command) == commands.end())
        return;  // not a command (another program's topic under ours)

    // This is checked before parsing, so the result cannot echo a request.
    if (payload.size() > kMaxPayload)
        return Result(com, topic, nullptr, false, PayloadError("the payload is longer than 64 KiB"));

    // A JSON object's "request" comes back with the result, whatever else it holds.
    Json doc;
    std::string parseError;
    const bool json = ParseJsonText(payload, doc, parseError);
    Json request = nullptr;
    // The request member is removed before the payload is read, so set does not take it as a
    // setting and load and check do not see it in the preset. A payload that is then refused still
    // echoes it.
    if (json && doc.is_object() && doc.contains("request")) {
        request = doc["request"];
        doc.erase("request");
    }

    // A box without a state was never read, so there is no record to check the command against.
    const Box& box = boxes_[com];
    if (!box.known || box.state.empty())
        return Result(com, topic, request, false,
                      {{"step", "port"}, {"cause", "no box is known on " + ComName(com)}});

    if (command == "set" || command == "load" || command == "check") {
        if (!json)
            return Result(com, topic, request, false, PayloadError("not valid JSON: " + parseError));
        if (!doc.is_object())
            return Result(com, topic, request, false, PayloadError("the payload is not a JSON object"));
        SettingsChanges changes;
        std::string error;
        // set reads each member as one setting and refuses at the first bad key.
        if (command == "set") {
            for (auto it = doc.begin(); it != doc.end(); ++it) {
                if (!ReadSettingMember(it.key(), it.value(), false, changes, error))
                    return Result(com, topic, request, false, {{"key", it.key()}, {"reason", error}});
            }
        } else if (!ReadPresetText(doc.dump(), changes, error)) {
            return Result(com, topic, request, false, PayloadError("not a valid preset: " + error));
        }
        if (command == "check") {
            Json check;
            const JobOutcome outcome = jobs_.Check(com, changes, check);
            TakeOutcome(com, outcome);
            // A refused check returns no comparison. Any other outcome, a failed one included,
            // returns the comparison object as BoxJobs filled it, with ok taken from the outcome.
            if (outcome.kind == JobOutcome::Refused)
                return Result(com, topic, request, false, outcome.error);
            return Result(com, topic, request, outcome.IsOk(), outcome.error, Json{{"check", check}});
        }
        return Configure(com, topic, request, changes);
    }
    if (setKey) {
        const std::string key = command.substr(4);
        SettingsChanges changes;
        std::string error;
        // The trimmed payload goes in as a JSON string, so the setting is read from text even
        // where its value is a number.
        if (!ReadSettingMember(key, Json(Trimmed(payload)), false, changes, error))
            return Result(com, topic, request, false, {{"key", key}, {"reason", error}});
        return Configure(com, topic, request, changes);
    }
    // reset, pattern and identify take one bare word.
    const std::string word = Trimmed(payload);
    if (command == "reset") {
        if (word != "hard" && word != "soft")
            return Result(com, topic, request, false, PayloadError("reset takes hard or soft"));
        const JobOutcome outcome =
            jobs_.Reset(com, word == "hard" ? ResetKind::Hardware : ResetKind::Software);
        TakeOutcome(com, outcome);
        return Result(com, topic, request, outcome.IsOk(), outcome.error);
    }
    if (command == "pattern") {
        if (word != "test" && word != "rgbw" && word != "off")
            return Result(com, topic, request, false, PayloadError("pattern takes test, rgbw or off"));
        // off sends code 0.
        const JobOutcome outcome = jobs_.Pattern(com, word == "off"    ? 0
                                                      : word == "rgbw" ? BoxProtocol::kRgbwOn
                                                                       : BoxProtocol::kPatternOn);
        TakeOutcome(com, outcome);
        return Result(com, topic, request, outcome.IsOk(), outcome.error);
    }
    // identify
    uint32_t ms = 0;
    if (!ParseIdentifySeconds(word, ms))
        return Result(com, topic, request, false,
                      PayloadError("identify takes a number of seconds from 0.1 to 3600"));
    // Only one identify runs per box at a time.
    for (const Identify& running : identifies_)
        if (running.com == com)
            return Result(com, topic, request, false, PayloadError("the box is already identifying itself"));
    const JobOutcome on = jobs_.PatternOnly(com, true);
    TakeOutcome(com, on);
    if (!on.IsOk()) {
        // The box may have taken the request and lost only its answer.
        if (on.kind != JobOutcome::Busy && on.kind != JobOutcome::Missing)
            TakeOutcome(com, jobs_.PatternOnly(com, false));
        return Result(com, topic, request, false, on.error);
    }
    // Success publishes no result yet: RunDue ends the identify at endMs, and EndIdentify
    // publishes this command's one result.
    identifies_.push_back({com, NowMs() + ms, topic, request});
}

void Daemon::Configure(int com, const std::string& topic, const Json& request, const SettingsChanges& changes)
{
    // A change the last known settings cannot take is refused before the
    // port is opened; the box's own answer decides once it is.
    BoxPacket edited;
    EditError error;
    // edited is thrown away; this only refuses early, and jobs_.Configure queries the box and
    // applies the edit rules again.
    if (!EditRecord(boxes_[com].record, changes, edited, error))
        return Result(com, topic, request, false,
                      {{"key", PresetKey(error.field)}, {"reason", error.reason}});
    const JobOutcome outcome = jobs_.Configure(com, changes);
    TakeOutcome(com, outcome);
    Result(com, topic, request, outcome.IsOk(), outcome.error);
}

void Daemon::EndIdentify(const Identify& identify)
{
    // The identify's result is the outcome of switching the pattern off.
    const JobOutcome off = jobs_.PatternOnly(identify.com, false);
    TakeOutcome(identify.com, off);
    Result(identify.com, identify.topic, identify.request, off.IsOk(), off.error);
}

void Daemon::Shutdown()
{
    // The list is copied and cleared first so that no identify is ended twice; then the node's
    // retained status turns offline, which reaches the broker only while connected.
    const std::vector<Identify> running = identifies_;
    identifies_.clear();
    for (const Identify& identify : running)
        EndIdentify(identify);
    Publish(topics_.NodeStatus(), kOffline, true);
}
