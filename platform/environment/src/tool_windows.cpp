// The tool windows as the model keeps them, each with the document it hosts and the add-in
// that created it.
#include <algorithm>

#include "failures.h"
#include "model.h"
#include "object_makers.h"

namespace environment {

using automation::Ref;

// Observers are told after the change is stored, so they find the new state, and setting the same
// value again tells them nothing.
void Environment::Impl::setToolWindowVisible(ToolWindowId id, bool visible) {
  ToolWindow& window = toolWindow(id);
  if (window.info.visible == visible) return;
  window.info.visible = visible;
  tell([&](Observer& o) { o.toolWindowShown(id, visible); });
}

void Environment::Impl::setToolWindowCaption(ToolWindowId id, std::string caption) {
  ToolWindow& window = toolWindow(id);
  if (window.info.caption == caption) return;
  window.info.caption = std::move(caption);
  tell([&](Observer& o) { o.toolWindowCaptionChanged(id); });
}

void Environment::Impl::closeToolWindow(ToolWindowId id) {
  // Out of the model before the view hears of it, but the document lives until the view has
  // let it go.
  const ToolWindow closed = toolWindows_.remove(id);
  tell([&](Observer& o) { o.toolWindowClosed(id); });
}

// Walks a copy of the ids, since each close erases from the list. The id is looked up again
// because observers told of one close may have closed another window, and removing a missing one
// fails.
void Environment::Impl::closeToolWindowsOf(std::string_view creator) {
  for (ToolWindowId id : toolWindows_.createdBy(creator))
    if (findToolWindow(id)) closeToolWindow(id);
}

Ref<vbide::IWindow> Environment::Impl::windowObject(ToolWindowId id) {
  const model::Thing thing{model::ThingKind::ToolWindow, id};
  return liveObject(thing, [&] { return Ref<automation::Dispatch>(model::makeWindow(link_, id)); })
      .query<vbide::IWindow>();
}

namespace model {

// The pointer leads into the vector, so creating or removing a window can leave it dangling; keep
// the id instead.
ToolWindow* ToolWindowList::find(ToolWindowId id) noexcept {
  const auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.info.id == id; });
  return it == windows_.end() ? nullptr : &*it;
}

ToolWindow& ToolWindowList::get(ToolWindowId id) {
  ToolWindow* found = find(id);
  // The dereference below relies on fail not returning.
  if (!found) fail(vbide::failure::gone);
  return *found;
}

ToolWindowId ToolWindowList::create(std::string caption, std::string positionId, Ref<automation::Dispatch> document,
                                    std::string creator) {
  // Ids only count up and are not reused on removal: after windows 1 and 2, closing 2 still makes
  // the next one 3, so an old id cannot reach a newer window.
  const ToolWindowId id = next_++;
  windows_.push_back(ToolWindow{
      ToolWindowInfo{id, std::move(caption), std::move(positionId), std::move(document), false}, std::move(creator)});
  return id;
}

ToolWindow ToolWindowList::remove(ToolWindowId id) {
  ToolWindow& window = get(id);
  // Turns the reference into a position, as erase needs an iterator: the third window lies 2 past
  // the beginning.
  const auto at = windows_.begin() + (&window - windows_.data());
  // Moved out before the erase, which shifts later windows down over this slot.
  ToolWindow removed = std::move(window);
  windows_.erase(at);
  return removed;
}

// Creation order holds because windows are appended and erasing keeps the rest in sequence.
std::vector<ToolWindowId> ToolWindowList::createdBy(std::string_view creator) const {
  std::vector<ToolWindowId> theirs;
  for (const ToolWindow& window : windows_)
    if (automation::equalNames(window.creator, creator)) theirs.push_back(window.info.id);
  return theirs;
}

}  // namespace model

}  // namespace environment
