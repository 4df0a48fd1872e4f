// The active code window of the environment as the re-indentation walks it. Every operation
// looks up VBE.ActiveCodePane afresh and calls it, and its CodeModule, by dispatch: nothing is
// held from one line to the next but the dispatch identifiers, resolved once per source. A
// refused call throws tamrin::Failure with the automation error's code and description.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "automation/dispatch.h"
#include "automation/late_bound.h"
#include "tamrin/line_source.h"

namespace ardemix {

class VbeLineSource final : public tamrin::LineSource {
public:
  // `vbe` is the environment's root object; with none, every operation fails.
  explicit VbeLineSource(automation::Ref<automation::Dispatch> vbe) : vbe_(std::move(vbe)) {}

  bool hasActiveCodePane() override;
  tamrin::Selection selection() override;
  std::int32_t countOfLines() override;
  std::string_view line(std::int32_t i) override;
  void replaceLine(std::int32_t i, std::string_view text) override;

private:
  automation::Variant call(const automation::Ref<automation::Dispatch>& object, std::string_view member,
                           std::span<automation::Variant> args = {});
  automation::Ref<automation::Dispatch> activeCodePane();  // null when no code window is active
  automation::Ref<automation::Dispatch> codePane();        // fails when none is
  automation::Ref<automation::Dispatch> codeModule();

  automation::Ref<automation::Dispatch> vbe_;
  automation::DispIdCache ids_;  // the members of VBE, its code panes and their code modules
  std::string line_;
};

}  // namespace ardemix
