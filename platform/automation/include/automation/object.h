// The implementation side of reference counting and interface query. An object class derives
// from Object<I1, I2, ...> with the interfaces it implements; queries for an interface or for
// any interface it derives from (through its `Base` alias) are answered, others are refused.
// Objects belong to the thread that made them (onOwnerThread).
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <utility>

#include "automation/export.h"
#include "automation/unknown.h"

namespace automation {

// The number of Object instances alive in the process; tests use it to find leaks.
AUTOMATION_API std::int64_t liveObjects() noexcept;

namespace detail {
AUTOMATION_API void objectCreated() noexcept;
AUTOMATION_API void objectDestroyed() noexcept;

template <class I, class Self>
void* matchInterface(Self* self, const Guid& iid) noexcept {
  if (iid == I::iid) return static_cast<I*>(self);
  if constexpr (requires { typename I::Base; }) {
    return matchInterface<typename I::Base>(static_cast<I*>(self), iid);
  } else {
    return nullptr;
  }
}
}  // namespace detail

template <class First, class... Rest>
class Object : public First, public Rest... {
public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::uint32_t addRef() noexcept final { return ++count_; }
  std::uint32_t release() noexcept final {
    const std::uint32_t left = --count_;
    if (left == 0) delete this;
    return left;
  }
  void* queryInterface(const Guid& iid) noexcept final {
    void* found = detail::matchInterface<First>(static_cast<First*>(this), iid);
    ((found = found ? found : detail::matchInterface<Rest>(static_cast<Rest*>(this), iid)), ...);
    if (found) addRef();
    return found;
  }

  bool onOwnerThread() const noexcept { return std::this_thread::get_id() == owner_; }

protected:
  Object() noexcept { detail::objectCreated(); }
  virtual ~Object() { detail::objectDestroyed(); }

private:
  std::atomic<std::uint32_t> count_{0};
  const std::thread::id owner_ = std::this_thread::get_id();
};

// Creates an object of class T with one reference, held by the returned Ref<I>.
template <class I, class T, class... Args>
Ref<I> make(Args&&... args) {
  return Ref<I>(static_cast<I*>(new T(std::forward<Args>(args)...)));
}

}  // namespace automation
