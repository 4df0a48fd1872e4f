// The dispatch identifiers of VBIDE's members, and the descriptions of its interfaces and their
// members by identifier. The identifiers are the model's own: clients look members up by name.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "automation/type_info.h"

namespace environment::model {

namespace dispid {
using automation::DispId;
namespace vbe {
inline constexpr DispId activeCodePane = 1, windows = 2, commandBars = 3, events = 4, addins = 5;
}
namespace codePane {
inline constexpr DispId getSelection = 1, setSelection = 2, codeModule = 3;
}
namespace codeModule {
inline constexpr DispId countOfLines = 1, lines = 2, replaceLine = 3, insertLines = 4, deleteLines = 5;
}
namespace windows {
inline constexpr DispId createToolWindow = 1, count = 2;
}
namespace window {
inline constexpr DispId visible = 1, caption = 2, close = 3;
}
namespace commandBars {
inline constexpr DispId item = automation::dispid::value, count = 1;
}
namespace commandBar {
inline constexpr DispId controls = 1;
}
namespace controls {
inline constexpr DispId item = automation::dispid::value, count = 1, add = 2;
}
namespace control {
inline constexpr DispId caption = 1, remove = 2, controls = 3, pasteFace = 4;
}
namespace events {
inline constexpr DispId commandBarEvents = 1;
}
namespace addins {
inline constexpr DispId item = automation::dispid::value, count = 1;
}
namespace addIn {
inline constexpr DispId progId = 1, description = 2, connect = 3, object = 4;
}
}  // namespace dispid

// The members of one interface by dispatch identifier and kind: what InterfaceInfo::find answers,
// without its search through the members, for the calls that come by the thousand.
class MemberTable {
public:
  explicit MemberTable(const automation::InterfaceInfo& info);

  const automation::InterfaceInfo& info() const noexcept { return info_; }
  const automation::MemberInfo* find(automation::DispId id, automation::InvokeKind kinds) const noexcept {
    if (id < 0 || id >= kIds) return info_.find(id, kinds);
    // The kinds' bits rise in the order of preference.
    for (unsigned bits = static_cast<std::uint8_t>(kinds) & 0xFu; bits != 0; bits &= bits - 1)
      if (const automation::MemberInfo* m = members_[static_cast<std::size_t>(id)][std::countr_zero(bits)]) return m;
    return nullptr;
  }

private:
  static constexpr automation::DispId kIds = 8;  // VBIDE's identifiers are below

  const automation::InterfaceInfo& info_;
  std::array<std::array<const automation::MemberInfo*, 4>, kIds> members_{};
};

// Always present for VBIDE's own identifiers.
const automation::InterfaceInfo& interfaceOf(const automation::Guid& iid) noexcept;
const MemberTable& membersOf(const automation::Guid& iid) noexcept;
const automation::ClassInfo& commandBarEventsClass() noexcept;

}  // namespace environment::model
