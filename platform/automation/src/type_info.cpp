#include "automation/type_info.h"

namespace automation {

static char lowerAscii(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalNames(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

const MemberInfo* InterfaceInfo::findByName(std::string_view wanted) const noexcept {
  for (const MemberInfo& m : members)
    if (equalNames(m.name, wanted)) return &m;
  return nullptr;
}

const MemberInfo* InterfaceInfo::find(DispId id, InvokeKind kinds) const noexcept {
  // One pass. A member is of one of the four kinds, whose bits rise in the order of preference:
  // the first member of the lowest kind asked for wins.
  const MemberInfo* found = nullptr;
  for (const MemberInfo& m : members) {
    const auto kind = static_cast<std::uint8_t>(m.kind);
    const bool oneOfTheFour = kind != 0 && kind <= 8 && (kind & (kind - 1)) == 0;
    if (m.id == id && oneOfTheFour && includes(kinds, m.kind) && (!found || m.kind < found->kind)) found = &m;
  }
  return found;
}

bool InterfaceInfo::hasId(DispId id) const noexcept {
  for (const MemberInfo& m : members)
    if (m.id == id) return true;
  return false;
}

const InterfaceInfo* TypeLibraryInfo::findInterface(const Guid& wanted) const noexcept {
  for (const InterfaceInfo& i : interfaces)
    if (i.iid == wanted) return &i;
  return nullptr;
}

const ClassInfo* TypeLibraryInfo::findClass(const Guid& wanted) const noexcept {
  for (const ClassInfo& c : classes)
    if (c.clsid == wanted) return &c;
  return nullptr;
}

}  // namespace automation
