// The dispatch identifiers of VBIDE's members, and the descriptions of its interfaces by
// identifier. The identifiers are the model's own: clients look members up by name.
#pragma once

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

// Always present for VBIDE's own identifiers.
const automation::InterfaceInfo& interfaceOf(const automation::Guid& iid) noexcept;
const automation::ClassInfo& commandBarEventsClass() noexcept;

}  // namespace environment::model
