// The description of type library Zentrix: classes, interfaces and members in interface order.
#pragma once

#include "automation/type_info.h"

namespace zentrix::server {

const automation::TypeLibraryInfo& zentrixLibrary() noexcept;
// The description of one of its interfaces, by identifier (always present for Zentrix's own).
const automation::InterfaceInfo& interfaceOf(const automation::Guid& iid) noexcept;
const automation::ClassInfo& classOf(const automation::Guid& clsid) noexcept;

}  // namespace zentrix::server
