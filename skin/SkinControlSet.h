#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "skin/SkinControlRules.h"
#include "skin/SkinControls.h"
#include "skin/SkinFrameCache.h"

class DrawingBackend;
class FileSystem;
class SkinSurface;

// What a group of a control set holds, and the rule its records follow under
// the mouse (the rules of SkinControlRules).
enum class SkinGroupKind : uint8_t {
    Labels,    // text; never takes the mouse
    Pictures,  // images; never take the mouse
    Checks,    // check boxes: a press flips one
    Radios,    // radio buttons: a press selects one that is off
    Switches,  // like check boxes, but drawn and pressable without a visible flag
    Buttons,   // a press holds one down; the release over it posts
    Sliders,   // a press grabs one, moves drag it, the release lets go
    Drawn,     // no records: the window's own drawing, at its place in the order
};

// When a group is drawn and takes the mouse. The window answers what each
// selector currently is (see SetSelectorSource). With no selector the group
// is always shown; with one, it is shown while the selector has `value`, or,
// for a per-record group, only its record k is, while the selector is k.
struct SkinShownWhen {
    int32_t selector = -1;
    int32_t value = 0;
    bool perRecord = false;
};

// One row of a window's layout table: a run of like records.
struct SkinGroupLayout {
    SkinGroupKind kind = SkinGroupKind::Labels;
    size_t count = 0;
    SkinShownWhen shown;
    // Enabling or disabling the panel leaves the group as it is (a title, a
    // power switch, an Exit button).
    bool keepsEnabled = false;
    // The index posted for the group's first record; a group that continues
    // another's numbering (the same message, the next records) starts later.
    uint32_t firstIndex = 0;
    // A slider group that lets go together with the slider group before it:
    // of such a run, one release reports at most one slider, the first held
    // one in layout order; every other held slider of the run goes back
    // silently.
    bool releasesWithPrevious = false;
};

// Every control of one window, group after group in layout order: the order
// they are drawn in, pressed in and enabled in. The set holds the records
// (each group's records are contiguous, and consecutive groups of one record
// type are too); the window fills them after Declare, and the records never
// move afterwards, so spans over them stay valid for the set's life.
class SkinControlSet {
public:
    using GroupId = size_t;
    // What a record reports when a rule acts on it: its group, its index in
    // its run (the group's first index counted in) and the record's message,
    // for an owner that posts messages instead of handling typed events.
    struct Event {
        GroupId group = 0;
        uint32_t index = 0;
        uint32_t message = 0;
    };
    using Post = std::function<void(const Event& event)>;
    // What the owner runs for one record's event, given the record's index.
    using Handler = std::function<void(uint32_t index)>;

    // Makes every group's records, each empty, hidden and in its first state.
    void Declare(std::span<const SkinGroupLayout> layout);
    // Where the selectors' current values come from (none: every selector is 0).
    void SetSelectorSource(std::function<int32_t(int32_t selector)> source);
    // The drawing of a Drawn group, and what it looks like now (see SkinLook).
    // Without a look the drawing counts as changed at every frame.
    void SetDrawing(GroupId group, std::function<void(SkinSurface&)> draw,
                    std::function<void(SkinLook&)> look = nullptr);

    // The handler of every record of a group, or of the group's record with
    // run index `index`.
    void SetHandler(GroupId group, Handler handler);
    void SetHandler(GroupId group, uint32_t index, Handler handler);
    // Runs the handler of the record with the event's index, in the event's
    // group or a later group that continues its numbering; false when there
    // is no such record or it has no handler.
    bool Handle(const Event& event) const;

    size_t GroupCount() const { return groups_.size(); }
    const SkinGroupLayout& Layout(GroupId group) const { return groups_.at(group).layout; }
    // The first group whose first record posts `message`.
    std::optional<GroupId> GroupOf(uint32_t message) const;

    // The records of groups first..last (inclusive), which must hold one record
    // type; empty otherwise.
    std::span<SkinLabel> Labels(GroupId first, std::optional<GroupId> last = std::nullopt);
    std::span<SkinPicture> Pictures(GroupId first, std::optional<GroupId> last = std::nullopt);
    std::span<SkinCheck> Checks(GroupId first, std::optional<GroupId> last = std::nullopt);
    std::span<SkinSwitch> Switches(GroupId first, std::optional<GroupId> last = std::nullopt);
    std::span<SkinButton> Buttons(GroupId first, std::optional<GroupId> last = std::nullopt);
    std::span<SkinSlider> Sliders(GroupId first, std::optional<GroupId> last = std::nullopt);

    // Loads every record's skin image; false when one fails (all are tried).
    bool LoadImages(DrawingBackend& drawing, FileSystem* files);
    // Drops every image; the records and their states stay.
    void ReleaseImages();

    // Draws the shown records, group after group.
    void Draw(SkinSurface& target) const;
    // The same drawing as Draw, as one step per group for a SkinFrameCache,
    // appended to steps. The steps draw from the set, so they are used before
    // the set changes.
    void AppendSteps(std::vector<SkinFrameCache::Step>& steps) const;
    // A press at (x, y) goes to every shown group in order; each group's rule
    // may act on one record and post.
    void Press(int32_t x, int32_t y, const Post& post);
    // A release at (x, y): buttons and sliders of every group let go, shown or
    // not, since a group can be hidden while one of its records is held. Each
    // run of slider groups that release together reports at most once.
    void Release(int32_t x, int32_t y, const Post& post);
    // A pointer move: the first shown slider group with a slider that tracks
    // the pointer. The action's index and wParam count from the group's first
    // index; the caller posts it.
    struct MoveResult {
        ControlAction action;
        GroupId group = 0;
        Event Reported() const { return Event{group, action.wParam, action.message}; }
    };
    MoveResult Move(int32_t x, int32_t y);
    // Over an enabled check, radio, switch or button that is shown.
    bool IsOverPressable(int32_t x, int32_t y) const;
    // Enables or disables every record of every group that does not keep its
    // enablement; labels grey out.
    void SetEnabled(bool enable);

private:
    struct Group {
        SkinGroupLayout layout;
        size_t offset = 0;  // first record in the vector of the group's type
        std::function<void(SkinSurface&)> draw;
        std::function<void(SkinLook&)> look;
        std::vector<Handler> handlers;  // one per record; empty ones handle nothing
    };
    // The records of a group that are shown now, and where they start within
    // the group: all, none, or one of a per-record group.
    struct Shown {
        size_t from = 0;
        size_t count = 0;
    };
    Shown ShownRecords(const Group& group) const;
    // The selector's current value; a group without one always has its own.
    int32_t SelectorValue(const SkinShownWhen& when) const;
    // Calls fn with the span of records from..from+count of the group, typed
    // by the group's kind (const records for a const set); a Drawn group has
    // none.
    // Calls fn with the vector that stores records of the kind.
    template <typename Self, typename Fn>
    static void VisitStore(Self& self, SkinGroupKind kind, Fn&& fn);
    template <typename Self, typename Fn>
    static void Visit(Self& self, const Group& group, size_t from, size_t count, Fn&& fn);
    template <typename Record>
    std::span<Record> Span(std::vector<Record>& records, std::initializer_list<SkinGroupKind> kinds,
                           GroupId first, std::optional<GroupId> last);

    std::vector<Group> groups_;
    std::vector<SkinLabel> labels_;
    std::vector<SkinPicture> pictures_;
    std::vector<SkinCheck> checks_;  // check boxes and radio buttons
    std::vector<SkinSwitch> switches_;
    std::vector<SkinButton> buttons_;
    std::vector<SkinSlider> sliders_;
    std::function<int32_t(int32_t)> selector_;
};
