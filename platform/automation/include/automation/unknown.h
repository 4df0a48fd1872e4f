// The root of every automation interface: a reference count and interface query by identifier.
// Ref<T> holds one reference and lets it go when it ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "automation/guid.h"

namespace automation {

class Unknown {
public:
  static constexpr Guid iid = guid("{6A1C0E10-4F2B-4C1D-9A3E-0B7F2D5C8E01}");

  virtual std::uint32_t addRef() noexcept = 0;
  virtual std::uint32_t release() noexcept = 0;
  // A pointer to the interface `iid` of the same object, with one reference taken for the
  // caller, or null when the object does not implement it.
  virtual void* queryInterface(const Guid& iid) noexcept = 0;

protected:
  ~Unknown() = default;
};

template <class T>
class Ref {
public:
  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}
  // Takes a new reference to `p`.
  explicit Ref(T* p) noexcept : p_(p) {
    if (p_) p_->addRef();
  }
  // Takes over a reference that the caller already holds.
  static Ref adopt(T* p) noexcept {
    Ref r;
    r.p_ = p;
    return r;
  }

  Ref(const Ref& other) noexcept : Ref(other.p_) {}
  Ref(Ref&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
  noexcept : Ref(static_cast<T*>(other.get())) {}
  Ref& operator=(Ref other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~Ref() {
    if (p_) p_->release();
  }

  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  T& operator*() const noexcept { return *p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

  // The interface I of the same object, or a null Ref.
  template <class I>
  Ref<I> query() const noexcept {
    if (!p_) return {};
    return Ref<I>::adopt(static_cast<I*>(p_->queryInterface(I::iid)));
  }

  // Objects are the same when their Unknown interfaces are.
  template <class U>
  bool sameObject(const Ref<U>& other) const noexcept {
    return query<Unknown>().get() == other.template query<Unknown>().get();
  }

private:
  T* p_ = nullptr;
};

}  // namespace automation
