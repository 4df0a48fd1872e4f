// The open code windows, each once, with the one that is active and the CodePane each keeps
// while it is open.
#pragma once

#include <memory>
#include <vector>

#include "automation/variant.h"
#include "environment/code_window.h"

namespace environment::model {

// A code window as its CodePane and CodeModule objects reach it; null once it is closed.
struct CodeWindowState {
  std::shared_ptr<CodeWindow> window;
};

// Views' faults (a window opened twice, one not open) are thrown as std::invalid_argument.
class CodeWindowList {
public:
  struct Entry {
    std::shared_ptr<CodeWindowState> state;
    automation::Variant pane;  // made on the first ActiveCodePane
  };

  void add(std::shared_ptr<CodeWindow> window);
  // The pane and module that an add-in still holds of it answer gone from then on.
  void remove(const CodeWindow& window);
  // Null for none.
  void setActive(const CodeWindow* window);
  Entry* active() const noexcept { return active_; }
  // Every window's objects answer gone from then on.
  void closeAll() noexcept;

private:
  std::vector<std::unique_ptr<Entry>>::iterator entryOf(const CodeWindow* window) noexcept;

  std::vector<std::unique_ptr<Entry>> entries_;
  Entry* active_ = nullptr;
};

}  // namespace environment::model
