/*
 * Keeps every control of a window in per-type record vectors, with a group table that maps each
 * layout row to a contiguous slice of one vector, and routes drawing, frame-cache steps, presses,
 * releases, moves and enablement through that table in layout order. Declare builds the table and
 * sizes the vectors; after it the vectors are only indexed, so spans taken by Labels, Sliders and
 * the rest, and the draw callbacks in cached steps, keep pointing at the same records. VisitStore
 * and Visit turn a group's kind into the typed vector or span, and ShownRecords narrows each group
 * to the records its selector shows. Results of the SkinControlRules rules are renumbered into run
 * indices by FromGroup, posted through the caller's Post, and dispatched back to per-record
 * handlers by Handle.
 */
#include "skin/SkinControlSet.h"

#include <algorithm>
#include <type_traits>

namespace {

// Counts a rule's index from the group's first index and the first shown record.
ControlAction FromGroup(ControlAction action, uint32_t base)
{
    // A negative index means the rule acted on no record; it is left as is so callers can still
    // test it. Example: the rule reports record 1 of the shown records, and the group's run starts
    // at 10 with record 0 shown, so index and wParam both become 11.
    if (action.index >= 0) {
        action.index += static_cast<int32_t>(base);
        action.wParam += base;
    }
    return action;
}

// Posts only when the rule asked to post and a Post was given; the event carries wParam, the
// renumbered index, not action.index.
void PostIf(const ControlAction& action, SkinControlSet::GroupId group, const SkinControlSet::Post& post)
{
    if (action.post && post)
        post(SkinControlSet::Event{group, action.wParam, action.message});
}

// The press rule of each kind of group; labels, pictures and drawings take none.
ControlAction PressRule(SkinGroupKind kind, std::span<SkinCheck> records, int32_t x, int32_t y)
{
    // Checks and radios share SkinCheck records, so the group's kind picks the rule.
    return kind == SkinGroupKind::Radios ? PressRadioButtons(records, x, y) : PressCheckBoxes(records, x, y);
}
ControlAction PressRule(SkinGroupKind, std::span<SkinSwitch> records, int32_t x, int32_t y)
{
    return PressSwitches(records, x, y);
}
ControlAction PressRule(SkinGroupKind, std::span<SkinButton> records, int32_t x, int32_t y)
{
    return PressButtons(records, x, y);
}
ControlAction PressRule(SkinGroupKind, std::span<SkinSlider> records, int32_t x, int32_t y)
{
    return PressSliders(records, x, y);
}
// Chosen for labels and pictures, whose records take no press; the non-template overloads win for
// the other record types.
template <typename Record>
ControlAction PressRule(SkinGroupKind, std::span<Record>, int32_t, int32_t)
{
    return {};
}

// Whether the pointer shows the hand over a group's records.
template <typename Record>
bool OverPressable(std::span<const Record> records, int32_t x, int32_t y)
{
    // Sliders are left out, so a slider never shows the hand here.
    if constexpr (std::is_same_v<Record, SkinCheck> || std::is_same_v<Record, SkinSwitch> ||
                  std::is_same_v<Record, SkinButton>)
        return IsOverClickable(records, x, y);
    else
        return false;
}

// The message of the group's first record, or 0 for an empty group or a record type without a
// message member; GroupOf treats 0 as no message.
template <typename Record>
uint32_t FirstMessage(std::span<Record> records)
{
    if constexpr (requires { records[0].message; })
        return records.empty() ? 0 : records[0].message;
    else
        return 0;
}

}  // namespace

// Self is the set or a const set, so fn gets a mutable or const vector to match; the Drawn case
// calls fn not at all, which is how every caller skips Drawn groups.
template <typename Self, typename Fn>
void SkinControlSet::VisitStore(Self& self, SkinGroupKind kind, Fn&& fn)
{
    switch (kind) {
        case SkinGroupKind::Labels:
            fn(self.labels_);
            break;
        case SkinGroupKind::Pictures:
            fn(self.pictures_);
            break;
        case SkinGroupKind::Checks:
        case SkinGroupKind::Radios:
            fn(self.checks_);
            break;
        case SkinGroupKind::Switches:
            fn(self.switches_);
            break;
        case SkinGroupKind::Buttons:
            fn(self.buttons_);
            break;
        case SkinGroupKind::Sliders:
            fn(self.sliders_);
            break;
        case SkinGroupKind::Drawn:
            break;
    }
}

template <typename Self, typename Fn>
void SkinControlSet::Visit(Self& self, const Group& group, size_t from, size_t count, Fn&& fn)
{
    // from is relative to the group; adding its offset gives the position in the shared vector.
    // Example: a group at offset 6 showing record 2 gives the slice starting at 8, of length 1.
    VisitStore(self, group.layout.kind,
               [&](auto& records) { fn(std::span(records).subspan(group.offset + from, count)); });
}

void SkinControlSet::Declare(std::span<const SkinGroupLayout> layout)
{
    // Everything is rebuilt, so spans and cached steps taken before a second Declare no longer
    // point at these records.
    groups_.clear();
    labels_.clear();
    pictures_.clear();
    checks_.clear();
    switches_.clear();
    buttons_.clear();
    sliders_.clear();

    for (const SkinGroupLayout& row : layout) {
        Group group;
        group.layout = row;
        // A Drawn row gets no records and no handlers, whatever count it gives.
        if (row.kind == SkinGroupKind::Drawn)
            group.layout.count = 0;
        // Groups that share a vector take their slices in layout order, so consecutive groups of
        // one record type lie back to back, which Span relies on.
        VisitStore(*this, row.kind, [&](auto& records) {
            group.offset = records.size();
            records.resize(records.size() + row.count);
        });
        // One handler slot per record, indexed by run index minus firstIndex.
        group.handlers.resize(group.layout.count);
        groups_.push_back(std::move(group));
    }
}

void SkinControlSet::SetSelectorSource(std::function<int32_t(int32_t selector)> source)
{
    selector_ = std::move(source);
}

void SkinControlSet::SetDrawing(GroupId group, std::function<void(SkinSurface&)> draw,
                                std::function<void(SkinLook&)> look)
{
    groups_.at(group).draw = std::move(draw);
    groups_.at(group).look = std::move(look);
}

void SkinControlSet::SetHandler(GroupId group, Handler handler)
{
    // Each slot gets its own copy of the handler.
    for (Handler& h : groups_.at(group).handlers)
        h = handler;
}

void SkinControlSet::SetHandler(GroupId group, uint32_t index, Handler handler)
{
    Group& g = groups_.at(group);
    // index is a run index; one below firstIndex wraps to a huge unsigned value and, like one past
    // the group, makes at() throw std::out_of_range.
    g.handlers.at(index - g.layout.firstIndex) = std::move(handler);
}

bool SkinControlSet::Handle(const Event& event) const
{
    // The record may sit in a later group of the run that continues the
    // event's group's numbering (the 120 Hz sliders after the 60 Hz ones).
    for (GroupId g = event.group; g < groups_.size(); ++g) {
        const Group& group = groups_[g];
        // A later group is searched only while it extends the run: same kind, and firstIndex right
        // after the previous group's last index. Example: sliders at firstIndex 0 with 4 records,
        // then firstIndex 4 with 4; index 6 misses the first (6 - 0 >= 4) and lands in the
        // second's slot 2.
        if (g != event.group) {
            const SkinGroupLayout& before = groups_[g - 1].layout;
            if (group.layout.kind != before.kind ||
                group.layout.firstIndex != before.firstIndex + before.count)
                return false;
        }
        const uint32_t first = group.layout.firstIndex;
        // An index below this group's first cannot be in a later group either, since run indices
        // only grow along the run.
        if (event.index < first)
            return false;
        if (event.index - first < group.handlers.size()) {
            const Handler& handler = group.handlers[event.index - first];
            // An empty slot ends the search: the record was found but nothing handles it.
            if (!handler)
                return false;
            handler(event.index);
            return true;
        }
    }
    return false;
}

std::optional<SkinControlSet::GroupId> SkinControlSet::GroupOf(uint32_t message) const
{
    // The whole group is looked at, not just its shown records, so a hidden group is still found;
    // groups without records or without a message never match.
    for (GroupId g = 0; g < groups_.size(); ++g) {
        uint32_t first = 0;
        Visit(*this, groups_[g], 0, groups_[g].layout.count,
              [&](auto records) { first = FirstMessage(records); });
        if (first != 0 && first == message)
            return g;
    }
    return std::nullopt;
}

template <typename Record>
std::span<Record> SkinControlSet::Span(std::vector<Record>& records,
                                       std::initializer_list<SkinGroupKind> kinds, GroupId first,
                                       std::optional<GroupId> last)
{
    // With no last the range is the single group first. Every group in the range must be one of
    // kinds, so their slices lie back to back from groups_[first].offset. Example: a check group
    // of 3 at offset 0 and a radio group of 2 after it give checks_[0..5).
    const GroupId end = last.value_or(first);
    // A reversed or out-of-range pair gives an empty span instead of throwing.
    if (first > end || end >= groups_.size())
        return {};
    size_t count = 0;
    for (GroupId g = first; g <= end; ++g) {
        const SkinGroupKind kind = groups_[g].layout.kind;
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            return {};
        count += groups_[g].layout.count;
    }
    return std::span<Record>(records).subspan(groups_[first].offset, count);
}

std::span<SkinLabel> SkinControlSet::Labels(GroupId first, std::optional<GroupId> last)
{
    return Span(labels_, {SkinGroupKind::Labels}, first, last);
}

std::span<SkinPicture> SkinControlSet::Pictures(GroupId first, std::optional<GroupId> last)
{
    return Span(pictures_, {SkinGroupKind::Pictures}, first, last);
}

std::span<SkinCheck> SkinControlSet::Checks(GroupId first, std::optional<GroupId> last)
{
    return Span(checks_, {SkinGroupKind::Checks, SkinGroupKind::Radios}, first, last);
}

std::span<SkinSwitch> SkinControlSet::Switches(GroupId first, std::optional<GroupId> last)
{
    return Span(switches_, {SkinGroupKind::Switches}, first, last);
}

std::span<SkinButton> SkinControlSet::Buttons(GroupId first, std::optional<GroupId> last)
{
    return Span(buttons_, {SkinGroupKind::Buttons}, first, last);
}

std::span<SkinSlider> SkinControlSet::Sliders(GroupId first, std::optional<GroupId> last)
{
    return Span(sliders_, {SkinGroupKind::Sliders}, first, last);
}

bool SkinControlSet::LoadImages(DrawingBackend& drawing, FileSystem* files)
{
    // Each load runs before && tests ok, so one failure does not skip the remaining records;
    // labels have no image and are not visited.
    bool ok = true;
    for (SkinPicture& picture : pictures_)
        ok = picture.LoadSkinImage(drawing, files) && ok;
    for (SkinCheck& check : checks_)
        ok = check.LoadSkinImage(drawing, files) && ok;
    for (SkinSwitch& sw : switches_)
        ok = sw.LoadSkinImage(drawing, files) && ok;
    for (SkinButton& button : buttons_)
        ok = button.LoadSkinImage(drawing, files) && ok;
    for (SkinSlider& slider : sliders_)
        ok = slider.LoadSkinImages(drawing, files) && ok;
    return ok;
}

void SkinControlSet::ReleaseImages()
{
    for (SkinPicture& picture : pictures_)
        picture.image.reset();
    for (SkinCheck& check : checks_)
        check.image.reset();
    for (SkinSwitch& sw : switches_)
        sw.image.reset();
    for (SkinButton& button : buttons_)
        button.image.reset();
    // Sliders also drop their stops, so a later LoadImages rebuilds them.
    for (SkinSlider& slider : sliders_)
        slider.ReleaseImages();
}

// A group without a selector answers its own value, so the test against when.value always passes;
// without a source every selector reads 0.
int32_t SkinControlSet::SelectorValue(const SkinShownWhen& when) const
{
    if (when.selector < 0)
        return when.value;
    return selector_ ? selector_(when.selector) : 0;
}

SkinControlSet::Shown SkinControlSet::ShownRecords(const Group& group) const
{
    const SkinShownWhen& when = group.layout.shown;
    const size_t count = group.layout.count;
    const int32_t value = SelectorValue(when);
    // A whole-group rule shows all records or none. Per record, the selector value picks one: with
    // 3 records a value of 1 gives {1, 1}, while -1 or 3 gives nothing.
    if (!when.perRecord)
        return value == when.value ? Shown{0, count} : Shown{0, 0};
    if (value < 0 || static_cast<size_t>(value) >= count)
        return {0, 0};
    return {static_cast<size_t>(value), 1};
}

void SkinControlSet::Draw(SkinSurface& target) const
{
    for (const Group& group : groups_) {
        // A Drawn group follows only the whole-group test; perRecord has no effect on it, and it
        // draws nothing until SetDrawing gives it a drawing.
        if (group.layout.kind == SkinGroupKind::Drawn) {
            if (group.draw && SelectorValue(group.layout.shown) == group.layout.shown.value)
                group.draw(target);
            continue;
        }
        const Shown shown = ShownRecords(group);
        Visit(*this, group, shown.from, shown.count, [&](auto records) {
            for (const auto& record : records)
                record.Draw(target);
        });
    }
}

void SkinControlSet::AppendSteps(std::vector<SkinFrameCache::Step>& steps) const
{
    for (const Group& group : groups_) {
        SkinFrameCache::Step step;
        if (group.layout.kind == SkinGroupKind::Drawn) {
            // Same test as Draw; it goes into the look so showing or hiding the drawing changes
            // it, and a shown drawing without a look callback is marked unknown.
            const bool shown = group.draw && SelectorValue(group.layout.shown) == group.layout.shown.value;
            step.look.Add(shown);
            if (shown) {
                if (group.look)
                    group.look(step.look);
                else
                    step.look.MarkUnknown();
                step.draw = group.draw;
            }
        } else {
            const Shown shown = ShownRecords(group);
            // Records say where they draw (a slider in two rectangles).
            step.look.KnowArea(2 * shown.count);
            // Which records are shown goes in before the records' own looks, so switching the
            // shown record of a per-record group changes the look even when both records look
            // alike.
            step.look.Add(shown.from);
            step.look.Add(shown.count);
            Visit(*this, group, shown.from, shown.count, [&](auto records) {
                for (const auto& record : records)
                    record.AddLook(step.look);
                // The lambda captures the span by value and so points into the set's vectors; a
                // hidden group gets an empty span and its step draws nothing.
                step.draw = [records](SkinSurface& target) {
                    for (const auto& record : records)
                        record.Draw(target);
                };
            });
        }
        steps.push_back(std::move(step));
    }
}

void SkinControlSet::Press(int32_t x, int32_t y, const Post& post)
{
    for (GroupId g = 0; g < groups_.size(); ++g) {
        const Group& group = groups_[g];
        const Shown shown = ShownRecords(group);
        // Run index of the first shown record. Example: a per-record group at firstIndex 20
        // showing record 2 posts 22 for its only shown record.
        const uint32_t base = group.layout.firstIndex + static_cast<uint32_t>(shown.from);
        Visit(*this, group, shown.from, shown.count, [&](auto records) {
            // Every shown group gets the press, so one press can post from several groups; Drawn
            // groups are skipped by Visit, and labels and pictures get the empty rule.
            PostIf(FromGroup(PressRule(group.layout.kind, records, x, y), base), g, post);
        });
    }
}

void SkinControlSet::Release(int32_t x, int32_t y, const Post& post)
{
    // Whether the current run of slider groups that release together has already reported a
    // slider.
    bool runReported = false;
    for (GroupId g = 0; g < groups_.size(); ++g) {
        const Group& group = groups_[g];
        const size_t count = group.layout.count;
        ControlAction action;
        if (group.layout.kind == SkinGroupKind::Buttons) {
            // The whole group is released, shown or not, so the base below is firstIndex with no
            // shown offset.
            action = ReleaseButtons(std::span<SkinButton>(buttons_).subspan(group.offset, count), x, y);
        } else if (group.layout.kind == SkinGroupKind::Sliders) {
            // A group that does not release with the previous one starts a new run. Example:
            // slider groups A, B (releasesWithPrevious) and C (not): if A reports, B is passed
            // false; C starts afresh and may report.
            if (!group.layout.releasesWithPrevious)
                runReported = false;
            action =
                ReleaseSliders(std::span<SkinSlider>(sliders_).subspan(group.offset, count), !runReported);
            // Only an action that names a slider counts as a report.
            runReported = runReported || action.index >= 0;
        } else {
            continue;
        }
        PostIf(FromGroup(action, group.layout.firstIndex), g, post);
    }
}

SkinControlSet::MoveResult SkinControlSet::Move(int32_t x, int32_t y)
{
    for (GroupId g = 0; g < groups_.size(); ++g) {
        const Group& group = groups_[g];
        if (group.layout.kind != SkinGroupKind::Sliders)
            continue;
        const Shown shown = ShownRecords(group);
        // Unlike Release, only shown sliders track the pointer, and the first group whose rule
        // names a slider wins; later groups are not offered the move.
        const ControlAction action = MoveSliders(
            std::span<SkinSlider>(sliders_).subspan(group.offset + shown.from, shown.count), x, y);
        if (action.index >= 0)
            return {FromGroup(action, group.layout.firstIndex + static_cast<uint32_t>(shown.from)), g};
    }
    // No slider tracked the pointer: a default MoveResult with group 0.
    return {};
}

bool SkinControlSet::IsOverPressable(int32_t x, int32_t y) const
{
    bool over = false;
    for (const Group& group : groups_) {
        const Shown shown = ShownRecords(group);
        // Hidden records are skipped; sliders, labels and pictures never count.
        Visit(*this, group, shown.from, shown.count,
              [&](auto records) { over = over || OverPressable(records, x, y); });
        if (over)
            return true;
    }
    return false;
}

void SkinControlSet::SetEnabled(bool enable)
{
    for (const Group& group : groups_) {
        // Groups marked keepsEnabled keep their records' current state.
        if (group.layout.keepsEnabled)
            continue;
        // Every record of the group changes, shown or not; a Drawn group has none.
        Visit(*this, group, 0, group.layout.count, [&](auto records) {
            for (auto& record : records)
                enable ? record.Enable() : record.Disable();
        });
    }
}
