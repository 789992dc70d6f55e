#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "skin/SkinControlRules.h"
#include "skin/SkinControls.h"

class SkinSurface;

// A window's radio groups in layout order: one table row per group gives its
// first button's rectangle, how many buttons it has (each one row below the one
// before), its message and skin image. The set draws, hit-tests and enables
// every group in that order; a press posts the group's message with the index
// within the group. A group's first button starts selected.
struct SkinRadioGroupLayout {
    SkinRect firstRect;
    int32_t rowStep = 0;
    size_t count = 0;
    uint32_t message = 0;
};

class SkinRadioGroups {
public:
    // Fills every group from its table row; false when an image fails to
    // load (every group is filled even then).
    bool Create(std::span<const SkinRadioGroupLayout> layout, const std::wstring& imagePath,
                DrawingBackend& drawing, FileSystem* files);

    // Before Create (or for a group the table does not have) a group is empty.
    size_t GroupCount() const { return m_first.size(); }
    std::span<SkinCheck> Group(size_t group);
    std::span<const SkinCheck> Group(size_t group) const;
    // The group whose buttons post `message`.
    std::optional<size_t> GroupOf(uint32_t message) const;

    void Draw(SkinSurface& target) const;
    // The first group holding an enabled button under (x, y) selects it.
    ControlAction Press(int32_t x, int32_t y);
    bool IsOverClickable(int32_t x, int32_t y) const;
    void SetEnabled(bool enable);
    // Drops every button's image; the buttons and their states stay.
    void ReleaseImages();

private:
    std::vector<SkinCheck> m_radios;  // every group's buttons, group after group
    std::vector<size_t> m_first;      // where each group starts in m_radios
    std::vector<size_t> m_count;
    std::vector<uint32_t> m_message;
};
