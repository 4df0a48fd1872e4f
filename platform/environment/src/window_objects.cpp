// Windows and Window: the tool windows that add-ins create, each hosting a document made from
// a programmatic identifier, and the window object an add-in keeps to show or close it.
#include "automation/client.h"
#include "model_object.h"
#include "object_makers.h"

namespace environment::model {

using automation::InvokeKind;
using automation::Ref;
using automation::Status;
using automation::Variant;

namespace {

class WindowsObject final : public ModelObject<vbide::IWindows> {
public:
  explicit WindowsObject(const Link& link) : ModelObject(link) {}

  // The typed form packs its arguments in the order of the type library's entry and goes through
  // the same call as a late-bound client, so the checks in perform apply to both.
  Status CreateToolWindow(const Ref<automation::Dispatch>& addInInst, std::string_view progId, std::string_view caption,
                          std::string_view guidPosition, Ref<automation::Dispatch>& document,
                          Ref<vbide::IWindow>& window) noexcept override {
    // The document travels as a variable passed by reference: perform writes it through
    // args.out(4), and it is read back from docObj after the call.
    Variant docObj(document);
    Variant args[5] = {Variant(addInInst), progId, caption, guidPosition, Variant::byRef(docObj)};
    Variant result;
    Status s = call(dispid::windows::createToolWindow, InvokeKind::Method, args, result);
    // On failure neither window nor document has been assigned, so the caller's references keep
    // what they held.
    if (!s) return s;
    window = result.ifObject()->query<vbide::IWindow>();
    document = docObj.ifObject()->query<automation::Dispatch>();
    return s;
  }
  Status Count(std::int32_t& count) noexcept override { return getInteger(dispid::windows::count, count); }

protected:
  void perform(const automation::MemberInfo& member, Arguments& args, Variant& result) override {
    Environment::Impl& m = model();
    if (member.id == dispid::windows::count) {
      result = static_cast<std::int32_t>(m.toolWindows().size());
      return;
    }
    // The creator must be an add-in of this environment: its windows close when it goes.
    const std::optional<Thing> creator = m.thingOf(objectArg(args, 0));
    // The kind is tested before the lookup because an identifier means an add-in only together
    // with that kind. An unknown object, or a known one of another kind, leaves slot null and is
    // refused.
    const Environment::Impl::AddInSlot* slot =
        creator && creator->kind == ThingKind::AddIn ? m.slotById(creator->id) : nullptr;
    if (!slot) fail(vbide::failure::invalidArgument);
    // A reference is enough for the programmatic identifier, which is just read. The caption and
    // position are copied because they are moved into the model below.
    const std::string& progId = textArg(args, 1);
    std::string caption = textArg(args, 2);
    std::string position = textArg(args, 3);
    Ref<automation::Dispatch> document;
    // The document is created before the window, so an identifier that yields no object ends the
    // call with no window left behind.
    automation::check(automation::createObject(progId, document));
    const ToolWindowId id = m.createToolWindow(std::move(caption), std::move(position), document, slot->progId);
    args.out(4) = Variant(document);
    result = Variant(m.windowObject(id));
    // The observer is told last, when the window exists and both results are set.
    m.tell([&](Observer& o) { o.toolWindowCreated(m.toolWindow(id).info); });
  }
};

// Holds just the window's identifier; visibility and caption live in the model, so two objects for
// one window would agree.
class WindowObject final : public ModelObject<vbide::IWindow> {
public:
  WindowObject(const Link& link, ToolWindowId window) : ModelObject(link, Thing{ThingKind::ToolWindow, window}) {}

  Status Visible(bool& visible) noexcept override { return getBoolean(dispid::window::visible, visible); }
  Status setVisible(bool visible) noexcept override { return put(dispid::window::visible, visible); }
  Status Caption(std::string& caption) noexcept override { return getText(dispid::window::caption, caption); }
  Status setCaption(std::string_view caption) noexcept override { return put(dispid::window::caption, caption); }
  Status Close() noexcept override { return call(dispid::window::close, InvokeKind::Method); }

protected:
  void perform(const automation::MemberInfo& member, Arguments& args, Variant& result) override {
    Environment::Impl& m = model();
    const ToolWindowId id = thing().id;
    const Environment::Impl::ToolWindow& window = m.toolWindow(id);
    // Reading and writing a property share one identifier, so the kind tells them apart. Setting
    // Visible arrives as identifier 1 with the new value as argument 0; reading it arrives as the
    // same 1 with a result to fill.
    const bool put = member.kind == InvokeKind::PropertyPut;
    switch (member.id) {
      case dispid::window::visible:
        if (put) m.setToolWindowVisible(id, booleanArg(args, 0));
        else result = window.info.visible;
        break;
      case dispid::window::caption:
        if (put) m.setToolWindowCaption(id, textArg(args, 0));
        else result = window.info.caption;
        break;
      case dispid::window::close: m.closeToolWindow(id); break;
    }
  }
};

}  // namespace

Ref<vbide::IWindows> makeWindows(const Link& link) { return automation::make<vbide::IWindows, WindowsObject>(link); }

Ref<vbide::IWindow> makeWindow(const Link& link, ToolWindowId window) {
  return automation::make<vbide::IWindow, WindowObject>(link, window);
}

}  // namespace environment::model
