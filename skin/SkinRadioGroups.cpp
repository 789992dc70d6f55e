/*
 * Builds every radio group from its layout row into one flat vector of buttons, and records for
 * each group where it starts, how many buttons it has and its message, so Group can hand out a
 * span of that vector. Create must run before the other methods have anything to work on. Draw,
 * Press, IsOverClickable and SetEnabled walk the groups or buttons in layout order, and Press
 * stops at the first group that reports a hit.
 */
#include "skin/SkinRadioGroups.h"

bool SkinRadioGroups::Create(std::span<const SkinRadioGroupLayout> layout, const std::wstring& imagePath,
                             DrawingBackend& drawing, FileSystem* files)
{
    // Images are dropped first and then every table is cleared, so a second Create rebuilds from
    // scratch rather than appending to the old groups.
    ReleaseImages();
    m_radios.clear();
    m_first.clear();
    m_count.clear();
    m_message.clear();

    bool ok = true;
    for (const SkinRadioGroupLayout& group : layout) {
        // A group starts at the button count so far: with groups of 3 and 2 buttons, m_first
        // becomes 0 then 3, and the second group covers m_radios[3] and m_radios[4].
        m_first.push_back(m_radios.size());
        m_count.push_back(group.count);
        m_message.push_back(group.message);
        for (size_t k = 0; k < group.count; ++k) {
            // Each button moves down rowStep per index. With top 10 and rowStep 20, button 2 gets
            // top 50, and its bottom shifts by the same 40, so the height stays the same.
            const int32_t down = group.rowStep * static_cast<int32_t>(k);
            SkinCheck radio;
            radio.imagePath = imagePath;
            radio.rect = SkinRect{group.firstRect.left, group.firstRect.top + down, group.firstRect.right,
                                  group.firstRect.bottom + down};
            radio.visible = true;
            radio.message = group.message;
            radio.SetState(k == 0 ? CheckState::On : CheckState::Off);
            m_radios.push_back(radio);
            // The image is loaded on the copy stored in the vector, so that copy keeps it. A
            // failure makes the result false, but the loop still fills every remaining button.
            if (!m_radios.back().LoadSkinImage(drawing, files))
                ok = false;
        }
    }
    return ok;
}

std::span<SkinCheck> SkinRadioGroups::Group(size_t group)
{
    // An index past the last group gives an empty span instead of indexing m_first.
    if (group >= GroupCount())
        return {};
    return std::span<SkinCheck>(m_radios).subspan(m_first[group], m_count[group]);
}

std::span<const SkinCheck> SkinRadioGroups::Group(size_t group) const
{
    if (group >= GroupCount())
        return {};
    return std::span<const SkinCheck>(m_radios).subspan(m_first[group], m_count[group]);
}

std::optional<size_t> SkinRadioGroups::GroupOf(uint32_t message) const
{
    for (size_t g = 0; g < m_message.size(); ++g) {
        if (m_message[g] == message)
            return g;
    }
    return std::nullopt;
}

void SkinRadioGroups::Draw(SkinSurface& target) const
{
    for (const SkinCheck& radio : m_radios)
        radio.Draw(target);
}

ControlAction SkinRadioGroups::Press(int32_t x, int32_t y)
{
    for (size_t g = 0; g < GroupCount(); ++g) {
        // An action whose index is below 0 makes the loop try the next group. The first action at
        // 0 or above is returned, and if no group gives one, a default action is returned.
        const ControlAction action = PressRadioButtons(Group(g), x, y);
        if (action.index >= 0)
            return action;
    }
    return {};
}

bool SkinRadioGroups::IsOverClickable(int32_t x, int32_t y) const
{
    for (size_t g = 0; g < GroupCount(); ++g) {
        if (::IsOverClickable(Group(g), x, y))
            return true;
    }
    return false;
}

void SkinRadioGroups::SetEnabled(bool enable)
{
    for (SkinCheck& radio : m_radios)
        enable ? radio.Enable() : radio.Disable();
}

void SkinRadioGroups::ReleaseImages()
{
    // Only the images go; the buttons, their rectangles and their states stay in place.
    for (SkinCheck& radio : m_radios)
        radio.image.reset();
}
