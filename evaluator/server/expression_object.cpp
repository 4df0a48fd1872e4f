// Zentrix.Expression: the Expression property, Evaluer, and EvalError delivered to the sinks
// advised on its connection point.
#include <string>

#include "automation/dispatch_object.h"
#include "automation/events.h"
#include "korvel/expression.h"
#include "server_errors.h"
#include "zentrix_library.h"
#include "zentrix_objects.h"

namespace zentrix::server {

using automation::CallArgs;
using automation::MemberInfo;
using automation::Ref;
using automation::Status;
using automation::Variant;

namespace {

class ExpressionObject final : public automation::DispatchObject<IExpression, automation::ClassDescription,
                                                                 automation::ConnectionPointContainer> {
public:
  ExpressionObject() : DispatchObject(interfaceOf(IExpression::iid)) {
    // Connected for the Expression's whole life, which ends before the event source's.
    expression_.connectEvalError([this](std::string& FonctionName, std::string& errDesc, std::string& strExpression) {
      raiseEvalError(FonctionName, errDesc, strExpression);
    });
  }

  Status setExpression(std::string_view text) noexcept override {
    return typed([&] { expression_.setExpression(std::string(text)); });
  }
  Status expression(std::string& text) noexcept override {
    return typed([&] { text = expression_.expression(); });
  }
  Status Evaluer(double& result) noexcept override {
    return typed([&] {
      const Ref<IExpression> alive(this);  // a sink may drop the client's last reference
      result = expression_.Evaluer();
    });
  }

  const automation::ClassInfo& classInfo() noexcept override { return classOf(expressionClsid); }
  const automation::TypeLibraryInfo& typeLibrary() noexcept override { return zentrixLibrary(); }

  Status findConnectionPoint(const automation::Guid& events,
                             Ref<automation::ConnectionPoint>& point) noexcept override {
    if (events != expressionEventsIid)
      return Status(automation::code::noConnection, "Expression raises only the events of __Expression");
    point = events_;
    return {};
  }

protected:
  void serve(const MemberInfo& member, CallArgs& args, Variant& result) override {
    if (member.id == dispid::evaluer) {
      const Ref<IExpression> alive(this);  // a sink may drop the client's last reference
      result = expression_.Evaluer();
    } else if (member.kind == automation::InvokeKind::PropertyPut) {
      expression_.setExpression(args.text(0));
    } else {
      result = expression_.expression();
    }
  }

  Status failure() noexcept override { return currentFailure(); }

private:
  template <class Body>
  Status typed(Body&& body) noexcept {
    if (Status s = checkThread(); !s) return s;
    try {
      body();
      return {};
    } catch (...) {
      return currentFailure();
    }
  }

  // The three texts go to the sinks by reference; what they leave in strExpression becomes the
  // stage's working text, as with a sink of the C++ API.
  void raiseEvalError(std::string& FonctionName, std::string& errDesc, std::string& strExpression) {
    Variant texts[3] = {FonctionName, errDesc, strExpression};
    Variant args[3] = {Variant::byRef(texts[0]), Variant::byRef(texts[1]), Variant::byRef(texts[2])};
    if (Status s = events_->fire(dispid::evalError, args); !s) throw SinkStatus(std::move(s));
    const std::string* changed = texts[2].ifString();
    if (!changed)
      throw SinkStatus(Status(automation::code::typeMismatch, "an EvalError sink set strExpression to a " +
                                                                  std::string(automation::typeName(texts[2].type())) +
                                                                  "; it must stay a String"));
    strExpression = *changed;
  }

  automation::ServerObjectToken token_{serverObjects()};
  Ref<automation::EventSource> events_ = Ref<automation::EventSource>(new automation::EventSource(expressionEventsIid));
  korvel::Expression expression_;
};

}  // namespace

Ref<IExpression> makeExpression() { return automation::make<IExpression, ExpressionObject>(); }

}  // namespace zentrix::server
