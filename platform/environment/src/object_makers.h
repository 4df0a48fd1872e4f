// The makers of the model's automation objects, one file each: every object holds the model's
// link and the thing it stands for, nothing of the model itself.
#pragma once

#include <memory>
#include <string>

#include "environment/vbide_interfaces.h"
#include "model.h"

namespace environment::model {

using Link = std::shared_ptr<ModelLink>;

automation::Ref<vbide::IVBE> makeVbe(const Link& link);
automation::Ref<vbide::ICodePane> makeCodePane(const Link& link, std::shared_ptr<CodeWindowState> window);
automation::Ref<vbide::ICodeModule> makeCodeModule(const Link& link, std::shared_ptr<CodeWindowState> window);
automation::Ref<vbide::IWindows> makeWindows(const Link& link);
automation::Ref<vbide::IWindow> makeWindow(const Link& link, ToolWindowId window);
automation::Ref<vbide::ICommandBars> makeCommandBars(const Link& link);
automation::Ref<vbide::ICommandBar> makeCommandBar(const Link& link, ControlId bar);
automation::Ref<vbide::ICommandBarControls> makeCommandBarControls(const Link& link, ControlId parent);
automation::Ref<vbide::ICommandBarControl> makeCommandBarControl(const Link& link, ControlId control);
automation::Ref<vbide::IEvents> makeEvents(const Link& link);
automation::Ref<vbide::ICommandBarEvents> makeCommandBarEvents(const Link& link, ControlId control);
automation::Ref<vbide::IAddins> makeAddins(const Link& link);
automation::Ref<vbide::IAddIn> makeAddIn(const Link& link, std::uint64_t slot, std::string progId);

}  // namespace environment::model
