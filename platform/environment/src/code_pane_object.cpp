// CodePane: one code window's selection and its module. The model holds it while the window
// is open, so an add-in that asks VBE.ActiveCodePane for every line gets this same object.
#include <algorithm>

#include "model_object.h"
#include "object_makers.h"

namespace environment::model {

using automation::InvokeKind;
using automation::Ref;
using automation::Status;
using automation::Variant;
namespace id = dispid::codePane;

namespace {

// Columns count characters: the bytes that do not continue a UTF-8 sequence.
std::int32_t characters(std::string_view text) {
  return static_cast<std::int32_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

class CodePaneObject final : public ModelObject<vbide::ICodePane> {
public:
  CodePaneObject(const Link& link, std::shared_ptr<CodeWindowState> window)
      : ModelObject(link), window_(std::move(window)) {}

  Status GetSelection(std::int32_t& startLine, std::int32_t& startColumn, std::int32_t& endLine,
                      std::int32_t& endColumn) noexcept override {
    Variant values[4];
    Variant args[4] = {Variant::byRef(values[0]), Variant::byRef(values[1]), Variant::byRef(values[2]),
                       Variant::byRef(values[3])};
    Status s = call(id::getSelection, InvokeKind::Method, args);
    if (!s) return s;
    std::int32_t* out[4] = {&startLine, &startColumn, &endLine, &endColumn};
    for (int i = 0; i < 4; ++i) *out[i] = static_cast<std::int32_t>(*values[i].number());
    return s;
  }
  Status SetSelection(std::int32_t startLine, std::int32_t startColumn, std::int32_t endLine,
                      std::int32_t endColumn) noexcept override {
    Variant args[4] = {startLine, startColumn, endLine, endColumn};
    return call(id::setSelection, InvokeKind::Method, args);
  }
  Status CodeModule(Ref<vbide::ICodeModule>& module) noexcept override { return getObject(id::codeModule, module); }

protected:
  void perform(const automation::MemberInfo& member, Arguments& args, Variant& result) override {
    CodeWindow& window = open();
    switch (member.id) {
      case id::getSelection: {
        const Selection s = window.selection();
        args.out(0) = s.startLine;
        args.out(1) = s.startColumn;
        args.out(2) = s.endLine;
        args.out(3) = s.endColumn;
        break;
      }
      case id::setSelection:
        window.setSelection(
            checked(window, {integerArg(args, 0), integerArg(args, 1), integerArg(args, 2), integerArg(args, 3)}));
        break;
      case id::codeModule:
        if (module_.isEmpty()) module_ = makeCodeModule(sharedLink(), window_);
        result = module_;
        break;
    }
  }

private:
  CodeWindow& open() const {
    if (!window_->window) fail(vbide::failure::gone);
    return *window_->window;
  }

  // Within the module (an empty one has its caret at 1, 1 only), columns within their lines
  // or just past their end, start before end.
  static Selection checked(CodeWindow& window, const Selection& s) {
    const std::int32_t count = std::max(window.countOfLines(), std::int32_t{1});
    const auto columns = [&](std::int32_t line) {
      return window.countOfLines() == 0 ? 1 : characters(window.line(line)) + 1;
    };
    if (s.startLine < 1 || s.startLine > count || s.endLine < 1 || s.endLine > count) fail(vbide::failure::outOfRange);
    if (s.startColumn < 1 || s.startColumn > columns(s.startLine) || s.endColumn < 1 ||
        s.endColumn > columns(s.endLine))
      fail(vbide::failure::outOfRange);
    if (s.endLine < s.startLine || (s.endLine == s.startLine && s.endColumn < s.startColumn))
      fail(vbide::failure::invalidArgument);
    return s;
  }

  std::shared_ptr<CodeWindowState> window_;
  Variant module_;  // made on the first call, kept as the Variant that hands it out
};

}  // namespace

Ref<vbide::ICodePane> makeCodePane(const Link& link, std::shared_ptr<CodeWindowState> window) {
  return automation::make<vbide::ICodePane, CodePaneObject>(link, std::move(window));
}

}  // namespace environment::model
