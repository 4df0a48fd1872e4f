// The tool windows, in the order of their creation and numbered from 1, each with the
// document it hosts and the add-in that created it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "environment/environment.h"

namespace environment::model {

struct ToolWindow {
  ToolWindowInfo info;
  std::string creator;  // the programmatic identifier of the add-in that created it
};

class ToolWindowList {
public:
  const std::vector<ToolWindow>& all() const noexcept { return windows_; }
  ToolWindow* find(ToolWindowId id) noexcept;
  ToolWindow& get(ToolWindowId id);  // fails with gone
  ToolWindowId create(std::string caption, std::string positionId, automation::Ref<automation::Dispatch> document,
                      std::string creator);
  // Takes the window out (failing with gone) and hands it back, so that its document can
  // outlive the view's hearing of it.
  ToolWindow remove(ToolWindowId id);
  // The windows that the add-in of `creator` created, in order.
  std::vector<ToolWindowId> createdBy(std::string_view creator) const;

private:
  ToolWindowId next_ = 1;
  std::vector<ToolWindow> windows_;
};

}  // namespace environment::model
