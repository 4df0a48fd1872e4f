// The base of the model's automation objects: dispatch checked against VBIDE's description, the
// call observer told of each call before it is carried out and of the object's release, a model
// that is gone answered as such, and typed members that make the same call as dispatch.
//
// It keeps DispatchObject's contract (thread, member and kind, argument count, defaults of
// omitted optional arguments, by-reference arguments reaching the caller) but lays the
// arguments out in place instead of copying them into a vector: an add-in's calls into the code
// window come by the thousand, and the copies cost more than the calls. A call that these checks
// refuse is handed to prepareCall, so that its failure reads exactly as the layer words it.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "arguments.h"
#include "automation/dispatch_object.h"
#include "failures.h"
#include "model.h"
#include "vbide_library.h"

namespace environment::model {

template <class Interface, class... More>
class ModelObject : public automation::Object<Interface, Identity, More...> {
public:
  automation::Status idOfName(std::string_view name, automation::DispId& id) noexcept final {
    return automation::lookUpName(members_.info(), name, id);
  }

  automation::Status invoke(automation::DispId id, automation::InvokeKind kind, std::span<automation::Variant> args,
                            automation::Variant& result) noexcept final {
    try {
      if (!this->onOwnerThread()) return automation::wrongThreadStatus(members_.info().name);
      const automation::MemberInfo* member = members_.find(id, kind);
      Arguments laidOut;
      if (!member || !laidOut.layOut(*member, args)) return layerFailure(id, kind, args);
      // Members that return nothing leave the result empty; most calls come with it empty.
      if (!result.isEmpty()) result = automation::Variant();
      if (CallObserver* observer = link_->observer) observer->called(members_.info().name, *member, laidOut);
      perform(*member, laidOut, result);
      return {};
    } catch (...) {
      return automation::statusFromCurrentException();
    }
  }

  const automation::InterfaceInfo* interfaceInfo() noexcept final { return &members_.info(); }

  const ModelLink* link() noexcept final { return link_.get(); }
  Thing thing() noexcept final { return thing_; }

protected:
  ModelObject(std::shared_ptr<ModelLink> link, Thing thing = {})
      : members_(membersOf(Interface::iid)), link_(std::move(link)), thing_(thing) {}

  ~ModelObject() override {
    if (thing_.kind != ThingKind::None && link_->model) link_->model->forget(thing_, self());
    if (CallObserver* observer = link_->observer) {
      try {
        observer->released(members_.info().name);
      } catch (...) {
        // A log that cannot grow loses the entry, not the release.
      }
    }
  }

  // Carries out the call; may throw.
  virtual void perform(const automation::MemberInfo& member, Arguments& args, automation::Variant& result) = 0;

  Environment::Impl& model() const {
    if (!link_->model) fail(vbide::failure::gone);
    return *link_->model;
  }
  const std::shared_ptr<ModelLink>& sharedLink() const noexcept { return link_; }
  automation::Status checkThread() const {
    if (this->onOwnerThread()) return {};
    return automation::wrongThreadStatus(members_.info().name);
  }

  // The typed members go through dispatch, the observer and the checks included.
  automation::Status call(automation::DispId id, automation::InvokeKind kind, std::span<automation::Variant> args,
                          automation::Variant& result) noexcept {
    return invoke(id, kind, args, result);
  }
  automation::Status call(automation::DispId id, automation::InvokeKind kind,
                          std::span<automation::Variant> args = {}) noexcept {
    automation::Variant ignored;
    return invoke(id, kind, args, ignored);
  }
  template <class I>
  automation::Status getObject(automation::DispId id, automation::Ref<I>& out,
                               std::span<automation::Variant> args = {}) noexcept {
    automation::Variant result;
    automation::Status s = call(id, automation::InvokeKind::PropertyGet, args, result);
    if (s) out = result.ifObject() ? result.ifObject()->template query<I>() : automation::Ref<I>();
    return s;
  }
  automation::Status getInteger(automation::DispId id, std::int32_t& out) noexcept {
    automation::Variant result;
    automation::Status s = call(id, automation::InvokeKind::PropertyGet, {}, result);
    if (s) out = static_cast<std::int32_t>(result.number().value_or(0));
    return s;
  }
  automation::Status getText(automation::DispId id, std::string& out,
                             std::span<automation::Variant> args = {}) noexcept {
    automation::Variant result;
    automation::Status s = call(id, automation::InvokeKind::PropertyGet, args, result);
    if (s && result.ifString()) out = *result.ifString();
    return s;
  }
  automation::Status getBoolean(automation::DispId id, bool& out) noexcept {
    automation::Variant result;
    automation::Status s = call(id, automation::InvokeKind::PropertyGet, {}, result);
    if (s) out = result.ifBool() && *result.ifBool();
    return s;
  }
  automation::Status put(automation::DispId id, automation::Variant value) noexcept {
    return call(id, automation::InvokeKind::PropertyPut, {&value, 1});
  }

private:
  // The layer's own wording of why the call cannot be made.
  automation::Status layerFailure(automation::DispId id, automation::InvokeKind kind,
                                  std::span<automation::Variant> args) const {
    const automation::MemberInfo* member = nullptr;
    std::vector<automation::Variant> unused;
    return automation::prepareCall(members_.info(), id, kind, args, member, unused);
  }

  automation::Dispatch* self() noexcept { return static_cast<Interface*>(this); }

  const MemberTable& members_;
  std::shared_ptr<ModelLink> link_;
  Thing thing_;
};

}  // namespace environment::model
