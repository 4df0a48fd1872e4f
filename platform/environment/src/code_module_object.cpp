// CodeModule: the code lines of one code window, read and edited by line number from 1.
#include <limits>

#include "model_object.h"
#include "object_makers.h"

namespace environment::model {

using automation::InvokeKind;
using automation::Ref;
using automation::Status;
using automation::Variant;
namespace id = dispid::codeModule;

namespace {

// Code holding line breaks (LF, or CR LF) is several lines; a CR alone stays in its line.
std::vector<std::string> splitLines(std::string_view code) {
  // At least one line comes back, since the part after the last LF is added even when it is empty:
  // "a\r\nb\n" gives "a", "b" and "", and empty code gives one empty line.
  std::vector<std::string> lines;
  for (;;) {
    const std::size_t lf = code.find('\n');
    std::string_view line = code.substr(0, lf);
    // The CR goes only when an LF follows it, so "a\r" at the very end of the code keeps its CR.
    if (lf != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    if (lf == std::string_view::npos) return lines;
    code.remove_prefix(lf + 1);
  }
}

// The typed methods only pack their arguments into Variants and name a member; the checks and the
// edits are in perform. Each edit checks first and touches the window last, so a refused call
// leaves the code as it was.
class CodeModuleObject final : public ModelObject<vbide::ICodeModule> {
public:
  CodeModuleObject(const Link& link, std::shared_ptr<CodeWindowState> window)
      : ModelObject(link), window_(std::move(window)) {}

  Status CountOfLines(std::int32_t& count) noexcept override { return getInteger(id::countOfLines, count); }
  Status Lines(std::int32_t startLine, std::int32_t count, std::string& text) noexcept override {
    Variant args[2] = {startLine, count};
    return getText(id::lines, text, args);
  }
  Status ReplaceLine(std::int32_t line, std::string_view code) noexcept override {
    return edit(id::replaceLine, line, code);
  }
  Status InsertLines(std::int32_t line, std::string_view code) noexcept override {
    return edit(id::insertLines, line, code);
  }
  Status DeleteLines(std::int32_t startLine, std::int32_t count) noexcept override {
    Variant args[2] = {startLine, count};
    return call(id::deleteLines, InvokeKind::Method, args);
  }

protected:
  void perform(const automation::MemberInfo& member, Arguments& args, Variant& result) override {
    // An add-in can hold this object after its window has closed, so this is tested on every call,
    // before the pointer is dereferenced.
    if (!window_->window) fail(vbide::failure::gone);
    CodeWindow& window = *window_->window;
    switch (member.id) {
      case id::countOfLines: result = window.countOfLines(); break;
      case id::lines: result = lines(window, integerArg(args, 0), integerArg(args, 1)); break;
      case id::replaceLine: {
        const std::int32_t line = integerArg(args, 0);
        const std::string& code = textArg(args, 1);
        writable(window);
        // The line must already exist, so an empty module has nothing to replace.
        within(window, line, 1);
        if (code.find('\n') == std::string::npos) {
          window.replaceLine(line, code);
        } else {
          const std::vector<std::string> split = splitLines(code);
          // One piece reuses the replaced line, so only the others need room. This comes before
          // replaceLine, so that a module without room is not left half edited.
          roomFor(window, split.size() - 1);
          window.replaceLine(line, split.front());
          window.insertLines(line + 1, std::span(split).subspan(1));
        }
        break;
      }
      case id::insertLines: {
        const std::int32_t line = integerArg(args, 0);
        const std::vector<std::string> split = splitLines(textArg(args, 1));
        writable(window);
        // One past the last line appends.
        if (line < 1 || line > window.countOfLines() + 1) fail(vbide::failure::outOfRange);
        // The split is never empty: inserting an empty text adds one empty line.
        roomFor(window, split.size());
        window.insertLines(line, split);
        break;
      }
      case id::deleteLines: {
        const std::int32_t line = integerArg(args, 0);
        const std::int32_t count = integerArg(args, 1);
        writable(window);
        within(window, line, count);
        // A count of 0 has still passed the checks above, so it fails on a read-only window or a
        // bad line and otherwise does nothing.
        if (count > 0) window.deleteLines(line, count);
        break;
      }
    }
  }

private:
  // Shared by ReplaceLine and InsertLines, which take the same two arguments and differ only in
  // the member they name.
  Status edit(automation::DispId member, std::int32_t line, std::string_view code) noexcept {
    Variant args[2] = {line, code};
    return call(member, InvokeKind::Method, args);
  }

  static void writable(CodeWindow& window) {
    if (window.readOnly()) fail(vbide::failure::readOnly);
  }

  // Line numbers are 32-bit: a module never grows beyond what they count.
  static void roomFor(CodeWindow& window, std::size_t added) {
    // The room left is worked out by subtraction and compared as size_t: adding first could
    // overflow 32 bits, and narrowing `added` could make a huge count look small.
    if (added > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - window.countOfLines()))
      fail(vbide::failure::outOfRange);
  }

  // Lines `line` to `line + count - 1` lie within the module; a count of 0 still needs a line.
  static void within(CodeWindow& window, std::int32_t line, std::int32_t count) {
    if (count < 0) fail(vbide::failure::invalidArgument);
    const std::int32_t lines = window.countOfLines();
    // The count is held against the lines left from `line` on, because line + count could
    // overflow. In a module of 10 lines, starting at 8 leaves 10 - 8 + 1 = 3, so a count of 3
    // passes and 4 fails.
    if (line < 1 || line > lines || count > lines - line + 1) fail(vbide::failure::outOfRange);
  }

  // Lines are joined with CR LF between them and none after the last, so three lines hold two
  // breaks. A count of 0 gives an empty text.
  static std::string lines(CodeWindow& window, std::int32_t startLine, std::int32_t count) {
    within(window, startLine, count);
    if (count == 1) return window.line(startLine);
    std::string text;
    for (std::int32_t i = 0; i < count; ++i) {
      if (i > 0) text += "\r\n";
      text += window.line(startLine + i);
    }
    return text;
  }

  // Shared with the CodePane that made this module, so both see the window go when the state is
  // emptied.
  std::shared_ptr<CodeWindowState> window_;
};

}  // namespace

Ref<vbide::ICodeModule> makeCodeModule(const Link& link, std::shared_ptr<CodeWindowState> window) {
  return automation::make<vbide::ICodeModule, CodeModuleObject>(link, std::move(window));
}

}  // namespace environment::model
