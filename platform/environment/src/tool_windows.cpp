// The tool windows as the model keeps them, each with the document it hosts and the add-in
// that created it.
#include <algorithm>

#include "failures.h"
#include "model.h"
#include "objects.h"

namespace environment {

using automation::Ref;

// The pointer leads into the vector itself, so it holds only until a window is added or removed;
// null when no window has the id.
Environment::Impl::ToolWindow* Environment::Impl::findToolWindow(ToolWindowId id) noexcept {
  const auto it =
      std::find_if(toolWindows_.begin(), toolWindows_.end(), [&](const auto& w) { return w.info.id == id; });
  return it == toolWindows_.end() ? nullptr : &*it;
}

Environment::Impl::ToolWindow& Environment::Impl::toolWindow(ToolWindowId id) {
  ToolWindow* found = findToolWindow(id);
  if (!found) model::fail(vbide::failure::gone);
  return *found;
}

ToolWindowId Environment::Impl::createToolWindow(std::string caption, std::string positionId,
                                                 Ref<automation::Dispatch> document, std::string creator) {
  const ToolWindowId id = nextToolWindow_++;
  // The creator is kept beside the info, for closeToolWindowsOf to match against.
  toolWindows_.push_back(ToolWindow{
      ToolWindowInfo{id, std::move(caption), std::move(positionId), std::move(document), false}, std::move(creator)});
  return id;
}

void Environment::Impl::setToolWindowVisible(ToolWindowId id, bool visible) {
  ToolWindow& window = toolWindow(id);
  // Setting the value it already has tells the observers nothing.
  if (window.info.visible == visible) return;
  window.info.visible = visible;
  // The model is changed before the observers are told, and the window reference is not used
  // afterwards: an observer that adds or closes windows could leave it dangling.
  tell([&](Observer& o) { o.toolWindowShown(id, visible); });
}

void Environment::Impl::setToolWindowCaption(ToolWindowId id, std::string caption) {
  ToolWindow& window = toolWindow(id);
  if (window.info.caption == caption) return;
  window.info.caption = std::move(caption);
  tell([&](Observer& o) { o.toolWindowCaptionChanged(id); });
}

void Environment::Impl::closeToolWindow(ToolWindowId id) {
  ToolWindow& window = toolWindow(id);
  // Out of the model before the view hears of it, but the document lives until the view has
  // let it go.
  const auto at = toolWindows_.begin() + (&window - toolWindows_.data());
  // The position is worked out first, while the window is still in its place; the moved-out copy
  // then holds the document until this function returns, after the observers have been told.
  const ToolWindow closed = std::move(window);
  toolWindows_.erase(at);
  tell([&](Observer& o) { o.toolWindowClosed(id); });
}

void Environment::Impl::closeToolWindowsOf(std::string_view creator) {
  // Ids are gathered first because closing erases from the vector being walked. Each is looked up
  // again before closing, since an observer told of one closing may have closed another.
  std::vector<ToolWindowId> theirs;
  for (const ToolWindow& window : toolWindows_)
    if (automation::equalNames(window.creator, creator)) theirs.push_back(window.info.id);
  for (ToolWindowId id : theirs)
    if (findToolWindow(id)) closeToolWindow(id);
}

Ref<vbide::IWindow> Environment::Impl::windowObject(ToolWindowId id) {
  const model::Thing thing{model::ThingKind::ToolWindow, id};
  // The maker returns the general dispatch type, so the window interface is asked for afterwards.
  return liveObject(thing, [&] { return Ref<automation::Dispatch>(model::makeWindow(link_, id)); })
      .query<vbide::IWindow>();
}

}  // namespace environment
