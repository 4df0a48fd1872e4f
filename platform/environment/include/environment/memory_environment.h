// The environment with code windows in memory and no view, for add-in tests: a code window over
// a module file held in memory, and hooks that make the model's operations fail on demand and
// log every call that reaches its objects. Qt-free; no hook costs anything until a test
// installs one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "environment/code_window.h"
#include "environment/environment.h"
#include "environment/module_file.h"

namespace environment {

namespace model {
class TestHooks;
}

// A code window over a module file in memory. Its code lines are what an add-in reads and
// edits; the lines a code window never shows stay in their places, so write() gives back the
// whole file. Writable and with the caret at line 1, column 1 until told otherwise.
class MemoryCodeWindow final : public CodeWindow {
public:
  MemoryCodeWindow(std::string caption, ModuleFile module);
  // `bytes`: the module file as on disk.
  MemoryCodeWindow(std::string caption, std::string_view bytes);

  const ModuleFile& module() const noexcept { return module_; }
  std::string write() const { return module_.write(); }
  void setReadOnly(bool readOnly) noexcept { readOnly_ = readOnly; }
  // A selection as the user makes it, from the anchor to the caret, either way round; a caret
  // alone is anchor == caret. Kept start before end, as a code window reports it; no line or
  // column is checked, so that a test may set what a view could.
  void select(std::int32_t anchorLine, std::int32_t anchorColumn, std::int32_t caretLine, std::int32_t caretColumn);

  std::string caption() override { return caption_; }
  bool readOnly() override { return readOnly_; }
  std::int32_t countOfLines() override;
  std::string line(std::int32_t line) override;
  void replaceLine(std::int32_t line, std::string_view text) override;
  void insertLines(std::int32_t line, std::span<const std::string> lines) override;
  // The selection's lines are kept within what remains.
  void deleteLines(std::int32_t line, std::int32_t count) override;
  Selection selection() override { return selection_; }
  void setSelection(const Selection& selection) override { selection_ = selection; }

private:
  std::string caption_;
  ModuleFile module_;
  Selection selection_;
  bool readOnly_ = false;
};

// When a refused operation fails, counting its calls from the moment it is refused: every
// call, only the n-th (1 is the next one), or the n-th and every one after it.
struct Refusal {
  enum class Calls : std::uint8_t { Every, Only, FromOn };
  Calls calls = Calls::Every;
  std::uint32_t n = 1;

  static Refusal every() { return {}; }
  static Refusal only(std::uint32_t n) { return {Calls::Only, n}; }
  static Refusal from(std::uint32_t n) { return {Calls::FromOn, n}; }
};

// One entry of the log. Operations are named "Interface.Member" for a method or a property get
// ("CodeModule.ReplaceLine", "VBE.ActiveCodePane", "CommandBarControl.Delete"),
// "Interface.Member=" for a put ("Window.Visible="), and "release Interface" when the last
// reference to one of the model's objects goes ("release Window"). The model holds each code
// window's CodePane and CodeModule while the window is open, so their release comes once the
// window is closed and the add-in has let them go; every other object is held by its users only.
struct LoggedCall {
  std::string operation;
  std::vector<std::string> arguments;  // as automation::Variant::debugText shows them: "Long 3"
};

class MemoryEnvironment {
public:
  explicit MemoryEnvironment(EnvironmentOptions options = {});
  // Disconnects the add-ins still connected (HostShutdown), as the desktop does when it closes.
  ~MemoryEnvironment();
  MemoryEnvironment(const MemoryEnvironment&) = delete;
  MemoryEnvironment& operator=(const MemoryEnvironment&) = delete;

  Environment& environment() noexcept { return environment_; }
  automation::Ref<automation::Dispatch> vbe() { return environment_.vbe(); }

  // Opens the module file `bytes` in a new code window, which becomes the active one.
  std::shared_ptr<MemoryCodeWindow> openModule(std::string caption, std::string_view bytes);
  void closeModule(const MemoryCodeWindow& window) { environment_.removeCodeWindow(window); }

  // Refusals. Every call of `operation` that `when` picks fails with vbide::failure::refused
  // (number and description) before it has any effect. `operation` is named as in the log
  // (puts with "="); an operation that VBIDE does not have throws std::invalid_argument.
  // Refusing an operation again starts its count afresh.
  void refuse(std::string operation, Refusal when = Refusal::every());
  void allow(std::string_view operation);
  void allowAll();

  // The log, from startLog until stopLog.
  void startLog();
  void stopLog();
  const std::vector<LoggedCall>& log() const;
  std::vector<std::string> loggedOperations() const;  // the operations of the log alone
  void clearLog();

private:
  void updateHooks();

  std::unique_ptr<model::TestHooks> hooks_;
  Environment environment_;
};

}  // namespace environment
