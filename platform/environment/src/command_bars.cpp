// The command bars as the model keeps them: a tree of controls under each bar, with the
// click that goes to a control's sinks and then to its own action.
#include <algorithm>
#include <cstdint>

#include "failures.h"
#include "forms/services.h"
#include "model.h"
#include "object_makers.h"

namespace environment {

using automation::Ref;
using automation::Variant;

// The observer is told after the tree has changed. The tree throws when the parent is gone or is
// no popup, so a refused control is never announced.
ControlId Environment::Impl::addControl(ControlId parent, ControlKind kind, std::string caption, std::size_t position,
                                        std::function<void()> action) {
  const ControlId id = commandBars_.add(parent, kind, std::move(caption), position, std::move(action));
  tell([&](Observer& o) { o.controlAdded(parent, id); });
  return id;
}

// The parent comes from the removal itself, since the control can no longer be asked for it.
// Observers hear of the top control once, not of each control that went with it.
void Environment::Impl::deleteControl(ControlId id) {
  const ControlId parent = commandBars_.remove(id);
  tell([&](Observer& o) { o.controlRemoved(parent, id); });
}

void Environment::Impl::setControlCaption(ControlId id, std::string caption) {
  commandBars_.get(id).caption = std::move(caption);
  tell([&](Observer& o) { o.controlChanged(id); });
}

// The face is assigned last, so the old one stays when the control is gone or the clipboard has no
// usable picture.
void Environment::Impl::pasteFace(ControlId id) {
  Control& target = commandBars_.get(id);
  std::optional<forms::Picture> picture;
  if (options_.services) picture = options_.services->clipboardPicture();
  // No services, no picture on the clipboard and a malformed picture all end in the same failure.
  if (!picture || !picture->wellFormed()) model::fail(vbide::failure::noPicture);
  target.face = std::move(*picture);
  tell([&](Observer& o) { o.controlChanged(id); });
}

Ref<vbide::ICommandBarControl> Environment::Impl::controlObject(ControlId id) {
  // Kind and identifier together are the key under which the object is looked up; the lambda says
  // how to make one.
  const model::Thing thing{model::ThingKind::Control, id};
  return liveObject(thing, [&] { return Ref<automation::Dispatch>(model::makeCommandBarControl(link_, id)); })
      .query<vbide::ICommandBarControl>();
}

// Made on the first request and then kept in the control, so that later callers connect to the
// same source and one click reaches them all.
Ref<automation::EventSource> Environment::Impl::clickSource(ControlId id) {
  Control& target = commandBars_.get(id);
  if (!target.clicks)
    target.clicks = Ref<automation::EventSource>(new automation::EventSource(vbide::iid::CommandBarEventsEvents));
  return target.clicks;
}

automation::Status Environment::Impl::click(ControlId id) {
  return automation::guarded([&] {
    // Held here: a sink may delete the control, and with it the control's hold on its sinks.
    const Ref<automation::EventSource> sinks = control(id).clicks;
    if (sinks) {
      // The sinks write into these two locals through the by-reference arguments. Only
      // cancelDefault is read afterwards: true ends the click before the control's own action.
      Variant handled(false);
      Variant cancelDefault(false);
      Variant args[3] = {Variant(controlObject(id)), Variant::byRef(handled), Variant::byRef(cancelDefault)};
      automation::check(sinks->fire(vbide::clickDispId, args));
      if (const bool* cancel = cancelDefault.ifBool(); cancel && *cancel) return;
    }
    // Looked up again because a sink may have deleted the control. That is no failure here: the
    // click simply ends, as it does for a control without an action.
    const Control* clicked = findControl(id);
    if (!clicked || !clicked->action) return;
    const std::function<void()> action = clicked->action;  // the action may delete its control
    action();
  });
}

namespace model {

CommandBarTree::CommandBarTree(const std::vector<std::string>& menuCaptions) {
  const ControlId bar = next_++;
  // Put in directly, because add needs a parent that exists. Parent 0 means none, as numbering
  // starts at 1.
  controls_.emplace(bar, Control{0, ControlKind::Popup, {}, {}, {}, {}, {}});
  bars_.push_back(bar);
  // SIZE_MAX appends, so the menus keep the order of the captions: two captions give bar 1 and
  // popups 2 and 3.
  for (const std::string& caption : menuCaptions) add(bar, ControlKind::Popup, caption, SIZE_MAX, {});
}

const Control* CommandBarTree::find(ControlId id) const noexcept {
  const auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : &it->second;
}

const Control& CommandBarTree::get(ControlId id) const {
  const Control* found = find(id);
  if (!found) fail(vbide::failure::gone);
  return *found;
}

Control& CommandBarTree::get(ControlId id) {
  const auto it = controls_.find(id);
  if (it == controls_.end()) fail(vbide::failure::gone);
  return it->second;
}

ControlId CommandBarTree::add(ControlId parent, ControlKind kind, std::string caption, std::size_t position,
                              std::function<void()> action) {
  Control& container = get(parent);
  // Both checks come before a number is taken, so a refused add leaves the tree and the numbering
  // unchanged.
  if (container.kind != ControlKind::Popup) fail(vbide::failure::notSupported);
  const ControlId id = next_++;
  std::vector<ControlId>& children = container.children;
  // The position is cut to the number of children, so that with two of them SIZE_MAX becomes 2,
  // the end.
  children.insert(children.begin() + static_cast<std::ptrdiff_t>(std::min(position, children.size())), id);
  controls_.emplace(id, Control{parent, kind, std::move(caption), {}, std::move(action), {}, {}});
  return id;
}

// Unlinks the control from its parent before erasing it, so that no list names a missing control.
// A bar has parent 0, which is not in the tree, so removing one fails with gone and changes
// nothing.
ControlId CommandBarTree::remove(ControlId id) {
  const ControlId parent = get(id).parent;
  std::vector<ControlId>& siblings = get(parent).children;
  siblings.erase(std::find(siblings.begin(), siblings.end(), id));
  erase(id);
  return parent;
}

// Erases a control and its descendants without touching the list of its parent, which remove has
// already put right. The identifier must be in the tree, as it is not tested.
void CommandBarTree::erase(ControlId id) {
  const auto it = controls_.find(id);
  // Moved out first, because erasing the entry destroys the list that the loop below still needs.
  const std::vector<ControlId> children = std::move(it->second.children);
  controls_.erase(it);
  for (ControlId child : children) erase(child);
}

}  // namespace model

}  // namespace environment
