/*
 * Turns option and preset text into checked setting values, and applies them to a copy of the
 * box's settings record. The Parse functions check only the form and range of one value.
 * EditRecord then applies a SettingsChanges to a base record in a fixed order: mode, clock sync
 * and frame rate, then limits, resolutions, bezels and id. The order matters because the
 * resolution list depends on the new mode and rate, and the bezel checks depend on the new limits
 * and resolutions. OptionName and PresetKey give the option and preset key for each field.
 */
#include "tools/zentilectl/SettingsEdit.h"

#include <cctype>

#include "backends/shared/Utf8Text.h"
#include "device/ResolutionLists.h"
#include "device/SettingsRecord.h"
#include "device/SettingsRules.h"

namespace {

std::string Lower(std::string_view text)
{
    std::string s;
    for (char c : text)
        s += char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Text without spaces, lower case: "3840 x 2160" and "3840X2160" compare equal.
std::string Squeezed(std::string_view text)
{
    std::string s;
    for (char c : text)
        if (c != ' ')
            s += char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Only 1 to 4 plain digits, so the value lies in 0 to 9999 and cannot overflow; signs, spaces and
// empty text fail.
bool ParseSmallNumber(std::string_view text, int& value)
{
    if (text.empty() || text.size() > 4)
        return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    value = v;
    return true;
}

std::string ListName(const BoxPacket& record)
{
    return "the " + ModeText(record) + " " + (Record::FrameRateBit(record) ? "120" : "60") + " Hz list";
}

std::string ListRange(const BoxPacket& record)
{
    return "0 to " + std::to_string(ResolutionLists::Size(ResolutionLists::ListIndexFor(record)) - 1);
}

}  // namespace

const char* OptionName(SettingField field)
{
    // Indexed by the SettingField value, so the ten entries must follow the enum's order.
    static const char* const names[] = {"--mode",    "--clock-sync", "--frame-rate", "--dp1",     "--dp2",
                                        "--h-limit", "--v-limit",    "--h-bezel",    "--v-bezel", "--id"};
    return names[static_cast<int>(field)];
}

const char* PresetKey(SettingField field)
{
    // Same order as the option names.
    static const char* const keys[] = {"mode",    "clock_sync", "frame_rate", "dp1",     "dp2",
                                       "h_limit", "v_limit",    "h_bezel",    "v_bezel", "id"};
    return keys[static_cast<int>(field)];
}

bool SettingsChanges::Any() const
{
    return mode || clockSync || frameRateBit || dp1 || dp2 || hLimit || vLimit || hBezel || vBezel || id;
}

bool ParseModeName(std::string_view text, int& mode)
{
    const std::string s = Squeezed(text);
    // The short name at index m and the full name from ResolutionLists::ModeName(m) both give mode
    // m. Both are compared without spaces and in lower case; for example, "2 X 2" gives 2.
    static const char* const shortNames[] = {"1x2", "1x4", "2x2", "clone"};
    for (int m = 0; m < 4; ++m) {
        if (s == shortNames[m] || s == Squeezed(Utf8FromWide(ResolutionLists::ModeName(m)))) {
            mode = m;
            return true;
        }
    }
    return false;
}

bool ParseClockSyncName(std::string_view text, uint32_t& value)
{
    const std::string s = Lower(text);
    static const char* const names[] = {"dp1", "dp2", "off"};
    // In any letter case, dp1 gives 0, dp2 gives 1 and off gives 2.
    for (uint32_t i = 0; i < 3; ++i) {
        if (s == names[i]) {
            value = i;
            return true;
        }
    }
    return false;
}

bool ParseFrameRateValue(std::string_view text, uint32_t& bit)
{
    const std::string s = Lower(text);
    if (s == "60" || s == "60hz") {
        bit = 0;
        return true;
    }
    if (s == "120" || s == "120hz") {
        bit = 1;
        return true;
    }
    return false;
}

bool ParseHLimitValue(std::string_view text, int& value)
{
    int v = 0;
    // Accepts 0, 50, 100, 150, 200 or 250.
    if (!ParseSmallNumber(text, v) || v % 50 != 0 || v > 250)
        return false;
    value = v;
    return true;
}

bool ParseVLimitValue(std::string_view text, int& value)
{
    int v = 0;
    // Accepts 15, 30, 45 or 60.
    if (!ParseSmallNumber(text, v) || v % 15 != 0 || v < 15 || v > 60)
        return false;
    value = v;
    return true;
}

bool ParseIdValue(std::string_view text, int& value)
{
    int v = 0;
    if (!ParseSmallNumber(text, v) || v < 1 || v > 6)
        return false;
    value = v;
    return true;
}

bool ParseBezelValue(std::string_view text, int& value)
{
    int v = 0;
    // Only the outer bound is checked here; EditRecord also checks the value against the record's
    // limit.
    if (!ParseSmallNumber(text, v) || v > 250)
        return false;
    value = v;
    return true;
}

int ResolvePosition(std::string_view text, int listIndex)
{
    const size_t size = ResolutionLists::Size(listIndex);
    int position = 0;
    // Text of one to four digits is taken only as a position, never matched against entry texts.
    // For example, "12" gives 12 if the list has more than 12 entries, and -1 otherwise.
    if (ParseSmallNumber(text, position))
        return size_t(position) < size ? position : -1;
    const std::string wanted = Squeezed(text);
    // Otherwise the first entry whose text equals the input, ignoring spaces and case, gives the
    // position.
    for (size_t i = 0; i < size; ++i) {
        if (Squeezed(Utf8FromWide(ResolutionLists::At(listIndex, i)->text)) == wanted)
            return int(i);
    }
    return -1;
}

std::string ModeText(const BoxPacket& record)
{
    // Stretch layout 3 outside clone mode is named "layout 3" instead of by its mode.
    if (!Record::Clone(record) && Record::StretchLayout(record) == 3)
        return "layout 3";
    return Utf8FromWide(ResolutionLists::ModeName(Record::ModeIndex(record)));
}

bool EditRecord(const BoxPacket& base, const SettingsChanges& c, BoxPacket& out, EditError& error)
{
    auto fail = [&](SettingField field, std::string reason) {
        error.field = field;
        error.reason = std::move(reason);
        return false;
    };
    // out starts as a copy of base. On a false return it may hold a partly applied edit, and error
    // holds the field and the reason.
    out = base;
    if (c.mode)
        Record::SetModeIndex(out, *c.mode);
    if (c.clockSync)
        Record::SetClockSync(out, *c.clockSync);
    if (c.frameRateBit)
        Record::SetFrameRateBit(out, *c.frameRateBit);

    // Limits: a new limit rebuilds its slider, which puts the value back to 0.
    if (c.hLimit && *c.hLimit != base[Record::kHLimit]) {
        out[Record::kHLimit] = uint8_t(*c.hLimit);
        out[Record::kHBezel] = 0;
        if (*c.hLimit == 0)
            out[Record::kVBezel] = 0;
    }
    if (c.vLimit && *c.vLimit != base[Record::kVLimit]) {
        out[Record::kVLimit] = uint8_t(*c.vLimit);
        out[Record::kVBezel] = 0;
    }

    // Resolutions are positions in the list of the resulting mode and rate.
    const int list = ResolutionLists::ListIndexFor(out);
    if (c.dp1) {
        const int position = ResolvePosition(*c.dp1, list);
        if (position < 0)
            return fail(SettingField::Dp1, "'" + *c.dp1 + "' is not in " + ListName(out) + " (positions " +
                                               ListRange(out) + " or their texts)");
        // A changed DP1 position clears both bezels; giving the same position keeps them.
        if (position != base[Record::kDp1Resolution]) {
            out[Record::kHBezel] = 0;
            out[Record::kVBezel] = 0;
        }
        out[Record::kDp1Resolution] = uint8_t(position);
    } else if (out[Record::kDp1Resolution] >= ResolutionLists::Size(list)) {
        return fail(SettingField::Dp1, "the box's DP1 position " +
                                           std::to_string(out[Record::kDp1Resolution]) + " is not in " +
                                           ListName(out) + "; give --dp1 (" + ListRange(out) + ")");
    }
    if (Dp2FollowsDp1(out)) {
        if (c.dp2) {
            const int position = ResolvePosition(*c.dp2, list);
            // A --dp2 text that is in no list resolves to -1 and fails here with this same
            // message.
            if (position != out[Record::kDp1Resolution])
                return fail(SettingField::Dp2, "DP2 follows DP1 in " + ModeText(out) +
                                                   "; leave it out or give the DP1 resolution");
        }
        out[Record::kDp2Resolution] = out[Record::kDp1Resolution];
    } else if (c.dp2) {
        const int position = ResolvePosition(*c.dp2, list);
        if (position < 0)
            return fail(SettingField::Dp2, "'" + *c.dp2 + "' is not in " + ListName(out) + " (positions " +
                                               ListRange(out) + " or their texts)");
        out[Record::kDp2Resolution] = uint8_t(position);
    } else if (out[Record::kDp2Resolution] >= ResolutionLists::Size(list)) {
        return fail(SettingField::Dp2, "the box's DP2 position " +
                                           std::to_string(out[Record::kDp2Resolution]) + " is not in " +
                                           ListName(out) + "; give --dp2 (" + ListRange(out) + ")");
    }

    // Bezels: only where the window offers the slider, and within its limit.
    const BezelsOffered offered = BezelsOfferedFor(out);
    const char* needs = "; bezels need 60 Hz, clock sync OFF, a stretch mode and an H limit above 0";
    // With bezelsWhereOffered set, a bezel these settings do not offer is skipped silently instead
    // of failing.
    if (c.hBezel && !(c.bezelsWhereOffered && !offered.h)) {
        if (!offered.h)
            return fail(SettingField::HBezel,
                        "no H bezel is offered with these settings" + std::string(needs));
        // Checked against out, so a limit changed in the same edit applies: H limit 150 with H
        // bezel 120 passes even if the box had 100.
        if (*c.hBezel > out[Record::kHLimit])
            return fail(SettingField::HBezel, std::to_string(*c.hBezel) + " is beyond the H limit " +
                                                  std::to_string(out[Record::kHLimit]));
        out[Record::kHBezel] = uint8_t(*c.hBezel);
    }
    if (c.vBezel && !(c.bezelsWhereOffered && !offered.v)) {
        if (!offered.v)
            return fail(SettingField::VBezel, "no V bezel is offered with these settings" +
                                                  std::string(needs) + " (V only in Stretch 2 x 2)");
        if (*c.vBezel > out[Record::kVLimit])
            return fail(SettingField::VBezel, std::to_string(*c.vBezel) + " is beyond the V limit " +
                                                  std::to_string(out[Record::kVLimit]));
        out[Record::kVBezel] = uint8_t(*c.vBezel);
    }
    // The id depends on no other field and is set last.
    if (c.id)
        out[Record::kBoxId] = uint8_t(*c.id);
    return true;
}
