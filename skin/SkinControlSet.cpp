#include "skin/SkinControlSet.h"

#include <algorithm>

namespace {

// Counts a rule's index from the group's first index and the first shown record.
ControlAction FromGroup(ControlAction action, uint32_t base)
{
    if (action.index >= 0) {
        action.index += static_cast<int32_t>(base);
        action.wParam += base;
    }
    return action;
}

void PostIf(const ControlAction& action, const SkinControlSet::Post& post)
{
    if (action.post && post)
        post(action.message, action.wParam);
}

}  // namespace

void SkinControlSet::Declare(std::span<const SkinGroupLayout> layout)
{
    m_groups.clear();
    m_labels.clear();
    m_pictures.clear();
    m_checks.clear();
    m_switches.clear();
    m_buttons.clear();
    m_sliders.clear();

    for (const SkinGroupLayout& row : layout) {
        Group group;
        group.layout = row;
        auto grow = [&](auto& records) {
            group.offset = records.size();
            records.resize(records.size() + row.count);
        };
        switch (row.kind) {
            case SkinGroupKind::Labels:
                grow(m_labels);
                break;
            case SkinGroupKind::Pictures:
                grow(m_pictures);
                break;
            case SkinGroupKind::Checks:
            case SkinGroupKind::Radios:
                grow(m_checks);
                break;
            case SkinGroupKind::Switches:
                grow(m_switches);
                break;
            case SkinGroupKind::Buttons:
                grow(m_buttons);
                break;
            case SkinGroupKind::Sliders:
                grow(m_sliders);
                break;
            case SkinGroupKind::Drawn:
                group.layout.count = 0;
                break;
        }
        m_groups.push_back(std::move(group));
    }
}

void SkinControlSet::SetSelectorSource(std::function<int32_t(int32_t selector)> source)
{
    m_selector = std::move(source);
}

void SkinControlSet::SetDrawing(GroupId group, std::function<void(SkinSurface&)> draw)
{
    m_groups.at(group).draw = std::move(draw);
}

std::optional<SkinControlSet::GroupId> SkinControlSet::GroupOf(uint32_t message) const
{
    for (GroupId g = 0; g < m_groups.size(); ++g) {
        const Group& group = m_groups[g];
        if (group.layout.count == 0)
            continue;
        uint32_t first = 0;
        switch (group.layout.kind) {
            case SkinGroupKind::Checks:
            case SkinGroupKind::Radios:
                first = m_checks[group.offset].message;
                break;
            case SkinGroupKind::Switches:
                first = m_switches[group.offset].message;
                break;
            case SkinGroupKind::Buttons:
                first = m_buttons[group.offset].message;
                break;
            case SkinGroupKind::Sliders:
                first = m_sliders[group.offset].message;
                break;
            default:
                continue;
        }
        if (first == message)
            return g;
    }
    return std::nullopt;
}

template <typename Record>
std::span<Record> SkinControlSet::Span(std::vector<Record>& records,
                                       std::initializer_list<SkinGroupKind> kinds, GroupId first,
                                       std::optional<GroupId> last)
{
    const GroupId end = last.value_or(first);
    if (first > end || end >= m_groups.size())
        return {};
    size_t count = 0;
    for (GroupId g = first; g <= end; ++g) {
        const SkinGroupKind kind = m_groups[g].layout.kind;
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            return {};
        count += m_groups[g].layout.count;
    }
    return std::span<Record>(records).subspan(m_groups[first].offset, count);
}

std::span<SkinLabel> SkinControlSet::Labels(GroupId first, std::optional<GroupId> last)
{
    return Span(m_labels, {SkinGroupKind::Labels}, first, last);
}

std::span<SkinPicture> SkinControlSet::Pictures(GroupId first, std::optional<GroupId> last)
{
    return Span(m_pictures, {SkinGroupKind::Pictures}, first, last);
}

std::span<SkinCheck> SkinControlSet::Checks(GroupId first, std::optional<GroupId> last)
{
    return Span(m_checks, {SkinGroupKind::Checks, SkinGroupKind::Radios}, first, last);
}

std::span<SkinSwitch> SkinControlSet::Switches(GroupId first, std::optional<GroupId> last)
{
    return Span(m_switches, {SkinGroupKind::Switches}, first, last);
}

std::span<SkinButton> SkinControlSet::Buttons(GroupId first, std::optional<GroupId> last)
{
    return Span(m_buttons, {SkinGroupKind::Buttons}, first, last);
}

std::span<SkinSlider> SkinControlSet::Sliders(GroupId first, std::optional<GroupId> last)
{
    return Span(m_sliders, {SkinGroupKind::Sliders}, first, last);
}

bool SkinControlSet::LoadImages(DrawingBackend& drawing, FileSystem* files)
{
    bool ok = true;
    for (SkinPicture& picture : m_pictures)
        ok = picture.LoadSkinImage(drawing, files) && ok;
    for (SkinCheck& check : m_checks)
        ok = check.LoadSkinImage(drawing, files) && ok;
    for (SkinSwitch& sw : m_switches)
        ok = sw.LoadSkinImage(drawing, files) && ok;
    for (SkinButton& button : m_buttons)
        ok = button.LoadSkinImage(drawing, files) && ok;
    for (SkinSlider& slider : m_sliders)
        ok = slider.LoadSkinImages(drawing, files) && ok;
    return ok;
}

void SkinControlSet::ReleaseImages()
{
    for (SkinPicture& picture : m_pictures)
        picture.image.reset();
    for (SkinCheck& check : m_checks)
        check.image.reset();
    for (SkinSwitch& sw : m_switches)
        sw.image.reset();
    for (SkinButton& button : m_buttons)
        button.image.reset();
    for (SkinSlider& slider : m_sliders)
        slider.ReleaseImages();
}

int32_t SkinControlSet::SelectorValue(const SkinShownWhen& when) const
{
    if (when.selector < 0)
        return when.value;
    return m_selector ? m_selector(when.selector) : 0;
}

SkinControlSet::Shown SkinControlSet::ShownRecords(const Group& group) const
{
    const SkinShownWhen& when = group.layout.shown;
    const size_t count = group.layout.count;
    if (when.selector < 0)
        return {0, count};
    const int32_t value = SelectorValue(when);
    if (!when.perRecord)
        return value == when.value ? Shown{0, count} : Shown{0, 0};
    if (value < 0 || static_cast<size_t>(value) >= count)
        return {0, 0};
    return {static_cast<size_t>(value), 1};
}

void SkinControlSet::Draw(SkinSurface& target) const
{
    for (const Group& group : m_groups) {
        const Shown shown = ShownRecords(group);
        const size_t from = group.offset + shown.from;
        switch (group.layout.kind) {
            case SkinGroupKind::Labels:
                for (size_t i = 0; i < shown.count; ++i)
                    m_labels[from + i].Draw(target);
                break;
            case SkinGroupKind::Pictures:
                for (size_t i = 0; i < shown.count; ++i)
                    m_pictures[from + i].Draw(target);
                break;
            case SkinGroupKind::Checks:
            case SkinGroupKind::Radios:
                for (size_t i = 0; i < shown.count; ++i)
                    m_checks[from + i].Draw(target);
                break;
            case SkinGroupKind::Switches:
                for (size_t i = 0; i < shown.count; ++i)
                    m_switches[from + i].Draw(target);
                break;
            case SkinGroupKind::Buttons:
                for (size_t i = 0; i < shown.count; ++i)
                    m_buttons[from + i].Draw(target);
                break;
            case SkinGroupKind::Sliders:
                for (size_t i = 0; i < shown.count; ++i)
                    m_sliders[from + i].Draw(target);
                break;
            case SkinGroupKind::Drawn:
                if (group.draw && SelectorValue(group.layout.shown) == group.layout.shown.value)
                    group.draw(target);
                break;
        }
    }
}

void SkinControlSet::Press(int32_t x, int32_t y, const Post& post)
{
    for (const Group& group : m_groups) {
        const Shown shown = ShownRecords(group);
        if (shown.count == 0)
            continue;
        const size_t from = group.offset + shown.from;
        const uint32_t base = group.layout.firstIndex + static_cast<uint32_t>(shown.from);
        ControlAction action;
        switch (group.layout.kind) {
            case SkinGroupKind::Checks:
                action = PressCheckBoxes(std::span<SkinCheck>(m_checks).subspan(from, shown.count), x, y);
                break;
            case SkinGroupKind::Radios:
                action = PressRadioButtons(std::span<SkinCheck>(m_checks).subspan(from, shown.count), x, y);
                break;
            case SkinGroupKind::Switches:
                action = PressSwitches(std::span<SkinSwitch>(m_switches).subspan(from, shown.count), x, y);
                break;
            case SkinGroupKind::Buttons:
                action = PressButtons(std::span<SkinButton>(m_buttons).subspan(from, shown.count), x, y);
                break;
            case SkinGroupKind::Sliders:
                action = PressSliders(std::span<SkinSlider>(m_sliders).subspan(from, shown.count), x, y);
                break;
            default:
                continue;
        }
        PostIf(FromGroup(action, base), post);
    }
}

void SkinControlSet::Release(int32_t x, int32_t y, const Post& post)
{
    for (const Group& group : m_groups) {
        const size_t count = group.layout.count;
        ControlAction action;
        if (group.layout.kind == SkinGroupKind::Buttons)
            action = ReleaseButtons(std::span<SkinButton>(m_buttons).subspan(group.offset, count), x, y);
        else if (group.layout.kind == SkinGroupKind::Sliders)
            action = ReleaseSliders(std::span<SkinSlider>(m_sliders).subspan(group.offset, count));
        else
            continue;
        PostIf(FromGroup(action, group.layout.firstIndex), post);
    }
}

SkinControlSet::MoveResult SkinControlSet::Move(int32_t x, int32_t y)
{
    for (GroupId g = 0; g < m_groups.size(); ++g) {
        const Group& group = m_groups[g];
        if (group.layout.kind != SkinGroupKind::Sliders)
            continue;
        const Shown shown = ShownRecords(group);
        if (shown.count == 0)
            continue;
        const ControlAction action = MoveSliders(
            std::span<SkinSlider>(m_sliders).subspan(group.offset + shown.from, shown.count), x, y);
        if (action.index >= 0)
            return {FromGroup(action, group.layout.firstIndex + static_cast<uint32_t>(shown.from)), g};
    }
    return {};
}

bool SkinControlSet::IsOverPressable(int32_t x, int32_t y) const
{
    for (const Group& group : m_groups) {
        const Shown shown = ShownRecords(group);
        const size_t from = group.offset + shown.from;
        bool over = false;
        switch (group.layout.kind) {
            case SkinGroupKind::Checks:
            case SkinGroupKind::Radios:
                over = IsOverClickable(std::span<const SkinCheck>(m_checks).subspan(from, shown.count), x, y);
                break;
            case SkinGroupKind::Switches:
                over =
                    IsOverClickable(std::span<const SkinSwitch>(m_switches).subspan(from, shown.count), x, y);
                break;
            case SkinGroupKind::Buttons:
                over =
                    IsOverClickable(std::span<const SkinButton>(m_buttons).subspan(from, shown.count), x, y);
                break;
            default:
                break;
        }
        if (over)
            return true;
    }
    return false;
}

void SkinControlSet::SetEnabled(bool enable)
{
    for (const Group& group : m_groups) {
        if (group.layout.keepsEnabled)
            continue;
        auto apply = [&](auto& records) {
            for (size_t i = 0; i < group.layout.count; ++i)
                enable ? records[group.offset + i].Enable() : records[group.offset + i].Disable();
        };
        switch (group.layout.kind) {
            case SkinGroupKind::Labels:
                apply(m_labels);
                break;
            case SkinGroupKind::Pictures:
                apply(m_pictures);
                break;
            case SkinGroupKind::Checks:
            case SkinGroupKind::Radios:
                apply(m_checks);
                break;
            case SkinGroupKind::Switches:
                apply(m_switches);
                break;
            case SkinGroupKind::Buttons:
                apply(m_buttons);
                break;
            case SkinGroupKind::Sliders:
                apply(m_sliders);
                break;
            case SkinGroupKind::Drawn:
                break;
        }
    }
}
