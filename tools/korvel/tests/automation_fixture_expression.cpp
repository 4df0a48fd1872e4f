// A stand-in registered under Zentrix.Expression for the korvel command's automation mode.
// It answers differently from Korvel, and with its own dispatch identifiers, so a test sees
// that the command reached it through the registry and looked its members up by name:
// Evaluer returns the length of the text, reports it once, and leaves "stand-in: TEXT" as the
// stored text; the text "fail" fails with Korvel's overflow code and a description of its own;
// the text "sleep" takes 30 seconds, long enough for a test to interrupt the evaluation.
#include <chrono>
#include <string>
#include <thread>

#include "automation/dispatch_object.h"
#include "automation/events.h"
#include "automation/server.h"
#include "zentrix/zentrix.h"

using namespace automation;
using namespace automation::builders;

namespace {

constexpr Guid kClsid = guid("{5E0F3A10-0000-4000-8000-00000000C001}");
constexpr Guid kIid = guid("{5E0F3A10-0000-4000-8000-00000000C002}");
constexpr Guid kEvents = guid("{5E0F3A10-0000-4000-8000-00000000C003}");

ServerObjectCount s_objects;

const TypeLibraryInfo& library() noexcept {
  static const TypeLibraryInfo lib = [] {
    TypeLibraryInfo l;
    l.name = "StandIn";
    l.libid = guid("{5E0F3A10-0000-4000-8000-00000000C000}");
    l.interfaces = {
        dispatchOnly("_StandIn", kIid,
                     {method("Evaluer", 11, {}, VarType::R8), get("Expression", 10, VarType::String),
                      put("Expression", 10, param("text", VarType::String))}),
        dispatchOnly("__StandIn", kEvents,
                     {method("EvalError", 5,
                             {param("FonctionName", VarType::String, true), param("errDesc", VarType::String, true),
                              param("strExpression", VarType::String, true)})}),
    };
    l.classes = {{"StandIn", kClsid, "Zentrix.Expression", true, true, kIid, kEvents}};
    return l;
  }();
  return lib;
}

class StandIn final : public DispatchObject<Dispatch, ClassDescription, ConnectionPointContainer> {
public:
  StandIn() : DispatchObject(library().interfaces[0]) {}

  const ClassInfo& classInfo() noexcept override { return library().classes[0]; }
  const TypeLibraryInfo& typeLibrary() noexcept override { return library(); }
  Status findConnectionPoint(const Guid& events, Ref<ConnectionPoint>& point) noexcept override {
    if (events != kEvents) return Status(code::noConnection, "no such events");
    point = events_;
    return {};
  }

protected:
  void serve(const MemberInfo& member, CallArgs& args, Variant& result) override {
    if (member.id == 10) {
      if (member.kind == InvokeKind::PropertyPut) text_ = args.text(0);
      else result = text_;
      return;
    }
    if (text_ == "fail") throw Error(zentrix::code::overflow, "stand-in failure");
    if (text_ == "sleep") std::this_thread::sleep_for(std::chrono::seconds(30));
    Variant texts[3] = {"StandIn", "rapport du remplaçant", text_};
    Variant refs[3] = {Variant::byRef(texts[0]), Variant::byRef(texts[1]), Variant::byRef(texts[2])};
    check(events_->fire(5, refs));
    result = static_cast<double>(text_.size());
    text_ = "stand-in: " + text_;
  }

private:
  ServerObjectToken token_{s_objects};
  std::string text_ = "rien";
  Ref<EventSource> events_ = Ref<EventSource>(new EventSource(kEvents));
};

Ref<Unknown> create(const ClassInfo&) { return make<Dispatch, StandIn>().query<Unknown>(); }
bool canUnload() noexcept { return s_objects.none(); }

const ServerDefinition s_server{&library, &create, &canUnload};

}  // namespace

AUTOMATION_SERVER_ENTRY { return serverEntry<s_server>(); }
