// The command bars' controls: a tree under each bar, numbered from 1 in the order of creation.
// Only a popup holds controls (a bar is a popup with no parent), and a control stands once
// among its parent's children until it is deleted with everything under it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "automation/events.h"
#include "environment/environment.h"

namespace environment::model {

struct Control {
  ControlId parent = 0;
  ControlKind kind = ControlKind::Button;
  std::string caption;
  std::optional<forms::Picture> face;
  std::function<void()> action;  // the view's own buttons
  std::vector<ControlId> children;
  automation::Ref<automation::EventSource> clicks;  // from the first CommandBarEvents on it
};

class CommandBarTree {
public:
  // The menu bar, with a popup on it for each caption.
  explicit CommandBarTree(const std::vector<std::string>& menuCaptions);

  const std::vector<ControlId>& bars() const noexcept { return bars_; }
  ControlId menuBar() const noexcept { return bars_.front(); }
  const Control* find(ControlId id) const noexcept;
  // These fail with gone.
  const Control& get(ControlId id) const;
  Control& get(ControlId id);
  // `position` among the parent's controls, from 0; a position past the end appends. Fails
  // with notSupported when the parent is no popup.
  ControlId add(ControlId parent, ControlKind kind, std::string caption, std::size_t position,
                std::function<void()> action);
  // Deletes the control with everything under it; returns its parent.
  ControlId remove(ControlId id);

private:
  void erase(ControlId id);

  ControlId next_ = 1;
  std::vector<ControlId> bars_;
  std::unordered_map<ControlId, Control> controls_;
};

}  // namespace environment::model
