// The object-identity map: the things of the model that have one object while a client holds
// it, so that the objects a client receives twice compare as the same.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <map>

#include "automation/dispatch.h"

namespace environment::model {

enum class ThingKind : std::uint8_t { None, Vbe, Control, ToolWindow, AddIn };
struct Thing {
  ThingKind kind = ThingKind::None;
  std::uint64_t id = 0;
  // clang-tidy 14 takes the 0 of the comparison it writes for a defaulted <=> for a null pointer.
  // NOLINTNEXTLINE(modernize-use-nullptr)
  auto operator<=>(const Thing&) const = default;
};

// Holds no reference: an object forgets itself as it goes, so that the map names only live
// objects.
class LiveObjects {
public:
  // The live object of `thing`, or a new one from `make`.
  automation::Ref<automation::Dispatch> get(Thing thing,
                                            const std::function<automation::Ref<automation::Dispatch>()>& make);
  // Forgets `object` if it is still the one of `thing`.
  void forget(Thing thing, const automation::Dispatch* object) noexcept;

private:
  std::map<Thing, automation::Dispatch*> objects_;
};

}  // namespace environment::model
