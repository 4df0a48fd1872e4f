// CommandBars, CommandBar, CommandBarControls and CommandBarControl: the menu bar and its
// menus, in which add-ins put their entries. Bars and controls are the model's; these objects
// only name one by its identifier, and answer gone once it is deleted.
#include "model_object.h"
#include "object_makers.h"

namespace environment::model {

using automation::InvokeKind;
using automation::Ref;
using automation::Status;
using automation::Variant;
using Control = Environment::Impl::Control;

namespace {

// The control types an add-in may ask Add for, as the environment numbers them.
constexpr std::int32_t buttonType = 1;
constexpr std::int32_t popupType = 10;

// The collection holds nothing itself: each call reads the model's list of bars anew.
class CommandBarsObject final : public ModelObject<vbide::ICommandBars> {
public:
  explicit CommandBarsObject(const Link& link) : ModelObject(link) {}

  Status Count(std::int32_t& count) noexcept override { return getInteger(dispid::commandBars::count, count); }
  Status Item(std::int32_t index, Ref<vbide::ICommandBar>& bar) noexcept override {
    Variant args[1] = {index};
    return getObject(dispid::commandBars::item, bar, args);
  }

protected:
  void perform(const automation::MemberInfo& member, Arguments& args, Variant& result) override {
    const std::vector<ControlId>& bars = model().bars();
    if (member.id == dispid::commandBars::count) {
      result = static_cast<std::int32_t>(bars.size());
      return;
    }
    const std::int32_t index = integerArg(args, 0);
    // Indexes count from 1. The test for less than 1 comes first, so that a negative index is not
    // cast to a huge unsigned one.
    if (index < 1 || static_cast<std::size_t>(index) > bars.size()) fail(vbide::failure::outOfRange);
    // A new object is made on each call, so asking twice for one bar gives two objects that name
    // the same identifier.
    result = Variant(makeCommandBar(sharedLink(), bars[static_cast<std::size_t>(index) - 1]));
  }
};

// A bar seen from outside offers only its controls, so perform has one member to answer and does
// not look at which was asked.
class CommandBarObject final : public ModelObject<vbide::ICommandBar> {
public:
  CommandBarObject(const Link& link, ControlId bar) : ModelObject(link), bar_(bar) {}

  Status Controls(Ref<vbide::ICommandBarControls>& controls) noexcept override {
    return getObject(dispid::commandBar::controls, controls);
  }

protected:
  void perform(const automation::MemberInfo&, Arguments&, Variant& result) override {
    // Called for its failure alone: a bar that is no longer in the model answers gone here, rather
    // than handing out a collection with no parent behind it.
    model().control(bar_);
    result = Variant(makeCommandBarControls(sharedLink(), bar_));
  }

private:
  ControlId bar_;
};

// The children of one parent, which may be a bar or a popup: both CommandBarObject and
// CommandBarControlObject hand out this class, with their own identifier as the parent.
class CommandBarControlsObject final : public ModelObject<vbide::ICommandBarControls> {
public:
  CommandBarControlsObject(const Link& link, ControlId parent) : ModelObject(link), parent_(parent) {}

  Status Count(std::int32_t& count) noexcept override { return getInteger(dispid::controls::count, count); }
  Status Item(std::int32_t index, Ref<vbide::ICommandBarControl>& control) noexcept override {
    Variant args[1] = {index};
    return getObject(dispid::controls::item, control, args);
  }
  Status Add(Ref<vbide::ICommandBarControl>& control) noexcept override {
    Variant result;
    // Neither type nor position is passed, so perform takes its defaults: a button, placed last.
    Status s = call(dispid::controls::add, InvokeKind::Method, {}, result);
    // The result holds an object only after success; on failure the caller's `control` is left
    // untouched.
    if (s) control = result.ifObject()->query<vbide::ICommandBarControl>();
    return s;
  }

protected:
  void perform(const automation::MemberInfo& member, Arguments& args, Variant& result) override {
    Environment::Impl& m = model();
    // This refers to the tree's own list, not a copy, and fails first when the parent is gone.
    // Adding a control changes it, so the add case reads the size beforehand.
    const std::vector<ControlId>& children = m.control(parent_).children;
    switch (member.id) {
      case dispid::controls::count: result = static_cast<std::int32_t>(children.size()); break;
      case dispid::controls::item: {
        // Beyond the last control is Nothing, so that a client can probe for a menu.
        const std::int32_t index = integerArg(args, 0);
        if (index < 1) fail(vbide::failure::outOfRange);
        // With three controls, index 3 gives children[2] and index 4 gives Nothing, while 0 fails
        // above.
        result = static_cast<std::size_t>(index) > children.size()
                     ? Variant(Ref<automation::Unknown>())
                     : Variant(m.controlObject(children[static_cast<std::size_t>(index) - 1]));
        break;
      }
      case dispid::controls::add: {
        const ControlKind kind = args[0].isMissing() ? ControlKind::Button : kindOf(integerArg(args, 0));
        // Without a position the new control goes after the existing ones.
        std::size_t position = children.size();
        if (!args[1].isMissing()) {
          const std::int32_t before = integerArg(args, 1);
          // The position is that of the control to insert before, from 1, and one past the last
          // appends. With three controls, 1 becomes index 0, 4 becomes index 3, which is the end,
          // and 5 fails.
          if (before < 1 || static_cast<std::size_t>(before) > children.size() + 1) fail(vbide::failure::outOfRange);
          position = static_cast<std::size_t>(before) - 1;
        }
        // The control starts with an empty caption, which the add-in sets afterwards. Its object
        // comes from controlObject, as in Item, not straight from the maker.
        result = Variant(m.controlObject(m.addControl(parent_, kind, std::string(), position)));
        break;
      }
    }
  }

private:
  // A type other than these two is refused, not turned into a button. The function relies on fail
  // not returning.
  static ControlKind kindOf(std::int32_t type) {
    if (type == buttonType) return ControlKind::Button;
    if (type == popupType) return ControlKind::Popup;
    fail(vbide::failure::invalidArgument);
  }

  ControlId parent_;
};

// One button or popup. The Thing given to the base carries the same kind and identifier that
// controlObject looks up, and perform reads the identifier back from it instead of keeping its
// own.
class CommandBarControlObject final : public ModelObject<vbide::ICommandBarControl> {
public:
  CommandBarControlObject(const Link& link, ControlId control)
      : ModelObject(link, Thing{ThingKind::Control, control}) {}

  Status Caption(std::string& caption) noexcept override { return getText(dispid::control::caption, caption); }
  Status setCaption(std::string_view caption) noexcept override { return put(dispid::control::caption, caption); }
  // The optional argument of the member is left out, which perform accepts.
  Status Delete() noexcept override { return call(dispid::control::remove, InvokeKind::Method); }
  Status Controls(Ref<vbide::ICommandBarControls>& controls) noexcept override {
    return getObject(dispid::control::controls, controls);
  }
  Status PasteFace() noexcept override { return call(dispid::control::pasteFace, InvokeKind::Method); }

protected:
  void perform(const automation::MemberInfo& member, Arguments& args, Variant& result) override {
    Environment::Impl& m = model();
    const ControlId id = thing().id;
    // Looked up before the switch, so that each member answers gone for a deleted control.
    const Control& control = m.control(id);
    switch (member.id) {
      case dispid::control::caption:
        // Reading and writing the caption share one identifier, and only the kind of call tells
        // them apart.
        if (member.kind == InvokeKind::PropertyPut) m.setControlCaption(id, textArg(args, 0));
        else result = control.caption;
        break;
      // An argument that was given is read only to have its type checked, before anything is
      // deleted; its value changes nothing.
      case dispid::control::remove:
        // Nothing of the menus outlives the environment, so a temporary deletion is any deletion.
        if (!args[0].isMissing()) booleanArg(args, 0);
        // This takes everything under the control with it, and `control` refers to nothing from
        // here on.
        m.deleteControl(id);
        break;
      case dispid::control::controls:
        // Only a popup can hold controls, so a button refuses instead of giving an empty
        // collection.
        if (control.kind != ControlKind::Popup) fail(vbide::failure::notSupported);
        result = Variant(makeCommandBarControls(sharedLink(), id));
        break;
      case dispid::control::pasteFace:
        // The reverse of the case above: a face belongs to a button, and a popup refuses it.
        if (control.kind != ControlKind::Button) fail(vbide::failure::notSupported);
        m.pasteFace(id);
        break;
    }
  }
};

}  // namespace

Ref<vbide::ICommandBars> makeCommandBars(const Link& link) {
  return automation::make<vbide::ICommandBars, CommandBarsObject>(link);
}

Ref<vbide::ICommandBar> makeCommandBar(const Link& link, ControlId bar) {
  return automation::make<vbide::ICommandBar, CommandBarObject>(link, bar);
}

Ref<vbide::ICommandBarControls> makeCommandBarControls(const Link& link, ControlId parent) {
  return automation::make<vbide::ICommandBarControls, CommandBarControlsObject>(link, parent);
}

// Called by controlObject, from the maker it hands to liveObject; the collections go through there
// rather than here.
Ref<vbide::ICommandBarControl> makeCommandBarControl(const Link& link, ControlId control) {
  return automation::make<vbide::ICommandBarControl, CommandBarControlObject>(link, control);
}

}  // namespace environment::model
