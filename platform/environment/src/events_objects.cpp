// Events and CommandBarEvents: the click events of a command bar control. Every
// CommandBarEvents of one control serves that control's one connection point, so the sinks of
// all of them hear a click in the order they were connected.
#include "model_object.h"
#include "object_makers.h"

namespace environment::model {

using automation::Ref;
using automation::Status;
using automation::Variant;

namespace {

class EventsObject final : public ModelObject<vbide::IEvents> {
public:
  explicit EventsObject(const Link& link) : ModelObject(link) {}

  Status CommandBarEvents(const Ref<automation::Dispatch>& control,
                          Ref<vbide::ICommandBarEvents>& events) noexcept override {
    Variant args[1] = {Variant(control)};
    return getObject(dispid::events::commandBarEvents, events, args);
  }

protected:
  void perform(const automation::MemberInfo&, Arguments& args, Variant& result) override {
    Environment::Impl& m = model();
    const std::optional<Thing> thing = m.thingOf(objectArg(args, 0));
    if (!thing || thing->kind != ThingKind::Control) fail(vbide::failure::invalidArgument);
    m.control(thing->id);
    result = Variant(makeCommandBarEvents(sharedLink(), thing->id));
  }
};

class CommandBarEventsObject final
    : public ModelObject<vbide::ICommandBarEvents, automation::ConnectionPointContainer, automation::ClassDescription> {
public:
  CommandBarEventsObject(const Link& link, ControlId control) : ModelObject(link), control_(control) {}

  Status findConnectionPoint(const automation::Guid& events,
                             Ref<automation::ConnectionPoint>& point) noexcept override {
    if (Status s = checkThread(); !s) return s;
    if (events != vbide::iid::CommandBarEventsEvents)
      return Status(automation::code::noConnection, "CommandBarEvents raises only the events of __CommandBarEvents");
    return automation::guarded([&] { point = model().clickSource(control_); });
  }

  const automation::ClassInfo& classInfo() noexcept override { return commandBarEventsClass(); }
  const automation::TypeLibraryInfo& typeLibrary() noexcept override { return vbide::typeLibrary(); }

protected:
  // No member of its own: dispatch refuses every call before it comes here.
  void perform(const automation::MemberInfo&, Arguments&, Variant&) override {}

private:
  ControlId control_;
};

}  // namespace

Ref<vbide::IEvents> makeEvents(const Link& link) { return automation::make<vbide::IEvents, EventsObject>(link); }

Ref<vbide::ICommandBarEvents> makeCommandBarEvents(const Link& link, ControlId control) {
  return automation::make<vbide::ICommandBarEvents, CommandBarEventsObject>(link, control);
}

}  // namespace environment::model
