// The command bars as the model keeps them: a tree of controls under each bar, with the
// click that goes to a control's sinks and then to its own action.
#include <algorithm>
#include <cstdint>

#include "failures.h"
#include "forms/services.h"
#include "model.h"
#include "objects.h"

namespace environment {

using automation::Ref;
using automation::Variant;

const Environment::Impl::Control* Environment::Impl::findControl(ControlId id) const noexcept {
  const auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : &it->second;
}

const Environment::Impl::Control& Environment::Impl::control(ControlId id) const {
  const Control* found = findControl(id);
  if (!found) model::fail(vbide::failure::gone);
  return *found;
}

Environment::Impl::Control& Environment::Impl::mutableControl(ControlId id) {
  const auto it = controls_.find(id);
  if (it == controls_.end()) model::fail(vbide::failure::gone);
  return it->second;
}

ControlId Environment::Impl::addControl(ControlId parent, ControlKind kind, std::string caption, std::size_t position,
                                        std::function<void()> action) {
  Control& container = mutableControl(parent);
  if (container.kind != ControlKind::Popup) model::fail(vbide::failure::notSupported);
  const ControlId id = nextControl_++;
  std::vector<ControlId>& children = container.children;
  children.insert(children.begin() + static_cast<std::ptrdiff_t>(std::min(position, children.size())), id);
  controls_.emplace(id, Control{parent, kind, std::move(caption), {}, std::move(action), {}, {}});
  tell([&](Observer& o) { o.controlAdded(parent, id); });
  return id;
}

void Environment::Impl::eraseControl(ControlId id) {
  const auto it = controls_.find(id);
  const std::vector<ControlId> children = std::move(it->second.children);
  controls_.erase(it);
  for (ControlId child : children) eraseControl(child);
}

void Environment::Impl::deleteControl(ControlId id) {
  const ControlId parent = control(id).parent;
  std::vector<ControlId>& siblings = mutableControl(parent).children;
  siblings.erase(std::find(siblings.begin(), siblings.end(), id));
  eraseControl(id);
  tell([&](Observer& o) { o.controlRemoved(parent, id); });
}

void Environment::Impl::setControlCaption(ControlId id, std::string caption) {
  mutableControl(id).caption = std::move(caption);
  tell([&](Observer& o) { o.controlChanged(id); });
}

void Environment::Impl::pasteFace(ControlId id) {
  Control& target = mutableControl(id);
  std::optional<forms::Picture> picture;
  if (options_.services) picture = options_.services->clipboardPicture();
  if (!picture || !picture->wellFormed()) model::fail(vbide::failure::noPicture);
  target.face = std::move(*picture);
  tell([&](Observer& o) { o.controlChanged(id); });
}

Ref<vbide::ICommandBarControl> Environment::Impl::controlObject(ControlId id) {
  const model::Thing thing{model::ThingKind::Control, id};
  return liveObject(thing, [&] { return Ref<automation::Dispatch>(model::makeCommandBarControl(link_, id)); })
      .query<vbide::ICommandBarControl>();
}

Ref<automation::EventSource> Environment::Impl::clickSource(ControlId id) {
  Control& target = mutableControl(id);
  if (!target.clicks)
    target.clicks = Ref<automation::EventSource>(new automation::EventSource(vbide::iid::CommandBarEventsEvents));
  return target.clicks;
}

automation::Status Environment::Impl::click(ControlId id) {
  return automation::guarded([&] {
    // Held here: a sink may delete the control, and with it the control's hold on its sinks.
    const Ref<automation::EventSource> sinks = control(id).clicks;
    if (sinks) {
      Variant handled(false);
      Variant cancelDefault(false);
      Variant args[3] = {Variant(controlObject(id)), Variant::byRef(handled), Variant::byRef(cancelDefault)};
      automation::check(sinks->fire(vbide::clickDispId, args));
      if (const bool* cancel = cancelDefault.ifBool(); cancel && *cancel) return;
    }
    const Control* clicked = findControl(id);
    if (!clicked || !clicked->action) return;
    const std::function<void()> action = clicked->action;  // the action may delete its control
    action();
  });
}

}  // namespace environment
