// The description of type library Ardemix: its two classes and their interfaces.
#pragma once

#include "automation/type_info.h"

namespace ardemix {

const automation::TypeLibraryInfo& ardemixLibrary() noexcept;
// One of its interfaces or classes, by identifier (always present for Ardemix's own).
const automation::InterfaceInfo& interfaceOf(const automation::Guid& iid) noexcept;
const automation::ClassInfo& classOf(const automation::Guid& clsid) noexcept;

}  // namespace ardemix
