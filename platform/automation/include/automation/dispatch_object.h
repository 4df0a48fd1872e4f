// The server side of dispatch: DispatchObject answers name lookups and checks each call
// against the member's description (kind, argument count, defaults of omitted optional
// arguments, the calling thread), so an object class implements only the calls themselves.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "automation/dispatch.h"
#include "automation/object.h"

namespace automation {

// The arguments of one call, one per parameter of the member. operator[] reaches through a
// by-reference argument to the caller's value; the typed accessors throw
// Error(typeMismatch) naming the parameter.
class AUTOMATION_API CallArgs {
public:
  CallArgs(const MemberInfo& member, std::vector<Variant> args) : member_(member), args_(std::move(args)) {}

  Variant& operator[](std::size_t i) noexcept { return args_[i].deref(); }

  const std::string& text(std::size_t i);
  double number(std::size_t i);
  bool boolean(std::size_t i);
  Ref<Unknown> object(std::size_t i);  // a null Ref for the null object

  [[noreturn]] void mismatch(std::size_t i, std::string_view expected) const;

private:
  const MemberInfo& member_;
  std::vector<Variant> args_;
};

// Resolves `id` and `kind` against `info` and lays the arguments out one per parameter.
AUTOMATION_API Status prepareCall(const InterfaceInfo& info, DispId id, InvokeKind kind, std::span<Variant> args,
                                  const MemberInfo*& member, std::vector<Variant>& laidOut);

AUTOMATION_API Status wrongThreadStatus(std::string_view interfaceName);
AUTOMATION_API Status lookUpName(const InterfaceInfo& info, std::string_view name, DispId& id) noexcept;

template <class Interface, class... More>
class DispatchObject : public Object<Interface, More...> {
public:
  Status idOfName(std::string_view name, DispId& id) noexcept final { return lookUpName(info_, name, id); }

  Status invoke(DispId id, InvokeKind kind, std::span<Variant> args, Variant& result) noexcept final {
    try {
      if (!this->onOwnerThread()) return wrongThreadStatus(info_.name);
      const MemberInfo* member = nullptr;
      std::vector<Variant> laidOut;
      if (Status s = prepareCall(info_, id, kind, args, member, laidOut); !s) return s;
      CallArgs call(*member, std::move(laidOut));
      result = Variant();
      serve(*member, call, result);
      return {};
    } catch (...) {
      return failure();
    }
  }

  const InterfaceInfo* interfaceInfo() noexcept final { return &info_; }

protected:
  explicit DispatchObject(const InterfaceInfo& info) noexcept : info_(info) {}

  // Carries out the member; may throw. `member.kind` says which side of a property is asked.
  virtual void serve(const MemberInfo& member, CallArgs& args, Variant& result) = 0;

  // Called inside the catch block of a failed call: the Status the client receives. A server
  // overrides it to give its own error type its codes.
  virtual Status failure() noexcept { return statusFromCurrentException(); }

  // For the typed members: the same thread rule as dispatch.
  Status checkThread() const { return this->onOwnerThread() ? Status() : wrongThreadStatus(info_.name); }

private:
  const InterfaceInfo& info_;
};

}  // namespace automation
