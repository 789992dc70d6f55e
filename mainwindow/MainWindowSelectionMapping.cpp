// Between the panel's radio groups and sliders and the working record: packing
// what the user chose before an apply, and loading a record a box reported.
#include <optional>

#include "device/SettingsRecord.h"
#include "mainwindow/MainWindow.h"

namespace {

constexpr int kCloneChoice = 3;
constexpr uint8_t kHLimitStep = 50;
constexpr uint8_t kVLimitStep = 15;

// The first selected button of the group among `order`, if any.
template <size_t N>
std::optional<int> FirstSelected(const std::array<SkinCheck, N>& group, std::initializer_list<int> order)
{
    for (int k : order) {
        if (group[static_cast<size_t>(k)].IsSelected())
            return k;
    }
    return std::nullopt;
}

// Every usable button off, then `choice` on when it is usable; a disabled
// button keeps its state whatever the record says. A negative choice selects
// none.
void LoadGroup(std::span<SkinCheck> group, int choice)
{
    for (SkinCheck& radio : group)
        radio.SetCheckedIfEnabled(false);
    if (choice >= 0 && static_cast<size_t>(choice) < group.size())
        group[static_cast<size_t>(choice)].SetCheckedIfEnabled(true);
}

uint8_t StopByte(const SkinSlider& slider)
{
    return static_cast<uint8_t>(slider.GetStopIndex());  // -1 (no stop) becomes 0xFF
}

int DisplayModeChoice(const BoxPacket& record)
{
    if (Record::Clone(record))
        return kCloneChoice;
    const uint32_t layout = Record::StretchLayout(record);
    return layout <= 2 ? static_cast<int>(layout) : -1;
}

int ClockSyncChoice(uint32_t clockSync)
{
    return clockSync <= 1 ? static_cast<int>(clockSync) : 2;
}

int HLimitChoice(uint8_t limit)
{
    return limit % kHLimitStep == 0 && limit <= 200 ? limit / kHLimitStep : 5;
}

int VLimitChoice(uint8_t limit)
{
    return limit % kVLimitStep == 0 && limit >= 15 && limit <= 45 ? limit / kVLimitStep - 1 : 3;
}

int DeviceIdChoice(uint8_t id)
{
    return id >= 2 && id <= 6 ? id - 1 : 0;
}

}  // namespace

// Each group's choices are tried in a fixed order and the first selected one
// sets the field; a group with nothing selected leaves its field alone. The H
// limit "0" is never tried: byte 11 already holds 0 whenever it is chosen. The
// bezel bytes are kept current by the bezel sliders' handlers.
void MainWindow::PackSelections()
{
    BoxPacket& r = m_session.Working();

    if (const auto mode = FirstSelected(m_rdoDisplayMode, {kCloneChoice, 0, 1, 2}))
        Record::SetModeIndex(r, *mode);
    if (const auto sync = FirstSelected(m_rdoClockSync, {0, 1, 2}))
        Record::SetClockSync(r, static_cast<uint32_t>(*sync));
    if (const auto rate = FirstSelected(m_rdoFrameRate, {0, 1}))
        Record::SetFrameRateBit(r, static_cast<uint32_t>(*rate));
    if (const auto h = FirstSelected(m_rdoHLimit, {1, 2, 3, 4, 5}))
        r[Record::kHLimit] = static_cast<uint8_t>(kHLimitStep * *h);
    if (const auto v = FirstSelected(m_rdoVLimit, {0, 1, 2, 3}))
        r[Record::kVLimit] = static_cast<uint8_t>(kVLimitStep * (*v + 1));
    if (const auto id = FirstSelected(m_rdoDeviceId, {0, 1, 2, 3, 4, 5}))
        r[Record::kBoxId] = static_cast<uint8_t>(*id + 1);

    const bool at120 = Record::FrameRateBit(r) != 0;
    r[Record::kDp1Resolution] =
        StopByte(m_resSliders[at120 ? MainCtrl::kSldDp1At120 : MainCtrl::kSldDp1At60]);
    r[Record::kDp2Resolution] =
        StopByte(m_resSliders[at120 ? MainCtrl::kSldDp2At120 : MainCtrl::kSldDp2At60]);
}

// Values outside the choices fall back to the last choice of the group (the ID
// to "ID 1"). The bezel sliders are rebuilt for the record's limits before
// they take its values; their posted reports then carry the loaded values into
// the labels. A resolution or bezel value beyond a slider's stops (0xFF
// included) leaves that slider where it is.
void MainWindow::LoadSelections()
{
    const BoxPacket& r = m_session.Working();

    LoadGroup(m_rdoDisplayMode, DisplayModeChoice(r));
    LoadGroup(m_rdoClockSync, ClockSyncChoice(Record::ClockSync(r)));
    LoadGroup(m_rdoFrameRate, static_cast<int>(Record::FrameRateBit(r)));
    LoadGroup(m_rdoHLimit, HLimitChoice(r[Record::kHLimit]));
    LoadGroup(m_rdoVLimit, VLimitChoice(r[Record::kVLimit]));
    LoadGroup(m_rdoDeviceId, DeviceIdChoice(r[Record::kBoxId]));

    UpdateResolutionLabels(r);
    RebuildHBezelSlider(r[Record::kHLimit]);
    RebuildVBezelSlider(r[Record::kVLimit]);

    const int32_t dp1 = static_cast<int8_t>(r[Record::kDp1Resolution]);
    const int32_t dp2 = static_cast<int8_t>(r[Record::kDp2Resolution]);
    m_resSliders[MainCtrl::kSldDp1At60].MoveToStop(dp1);
    m_resSliders[MainCtrl::kSldDp1At120].MoveToStop(dp1);
    m_resSliders[MainCtrl::kSldDp2At60].MoveToStop(dp2);
    m_resSliders[MainCtrl::kSldDp2At120].MoveToStop(dp2);
    m_bezelSliders[MainCtrl::kSldHBezel].MoveToStop(r[Record::kHBezel]);
    m_bezelSliders[MainCtrl::kSldVBezel].MoveToStop(r[Record::kVBezel]);
}
