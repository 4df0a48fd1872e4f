// UDZuradid, the calculator panel that Tamrin's tool window hosts: a left zone TXTtwips whose
// value, divided by the coefficient in Label1, is shown in the right zone TXTpixel on every key
// release that changes its text (undivided on Enter), the right zone converting back by
// multiplying, and the button Command1 that re-indents the active code window. Beneath the row,
// the list box Historique keeps the evaluations confirmed with Enter; choosing one evaluates it
// again. Expressions go to one Korvel Expression that lives as long as the panel, so that
// variables and functions stay from one release to the next.
#pragma once

#include <array>
#include <cstdint>

#include "ardemix.h"
#include "automation/server.h"
#include "expression_client.h"
#include "forms/command_button.h"
#include "forms/document_object.h"
#include "forms/label.h"
#include "forms/list_box.h"
#include "forms/text_box.h"
#include "history.h"
#include "key_release.h"
#include "report_mark.h"
#include "server_objects.h"

namespace ardemix {

class UDZuradid final : public forms::DocumentObject<IUDZuradid> {
public:
  static constexpr std::int32_t kDesignWidth = 6660;
  static constexpr std::int32_t kDesignHeight = 3855;

  // The controls as designed, their settings and their handlers; the set-up comes with
  // Initialize, once the object exists (forms::createDocument).
  UDZuradid();

  // The re-indentation of the active code window of the environment that mZuradid keeps, by the
  // keyword tables of the two hidden list boxes.
  void TabulerModule();

private:
  void Initialize() override;
  void Resize() override;
  // _UDZuradid has no members: dispatch refuses every call before it comes here.
  void serve(const automation::MemberInfo& member, automation::CallArgs& args, automation::Variant& result) override;

  void TXTtwips_KeyUp(std::int32_t keyCode);
  void TXTpixel_KeyUp(std::int32_t keyCode);
  void Label1_Click();
  void Command1_Click();
  void Historique_Click();
  void convert(Zone zone, std::int32_t keyCode);
  void evaluate(Zone zone, const KeyReleasePlan& plan, bool confirmed);
  void record(HistoryEntry entry);
  forms::TextBox& box(Zone zone) noexcept { return zone == Zone::TXTtwips ? TXTtwips : TXTpixel; }
  ZoneMemory& memory(Zone zone) noexcept { return memories_[zone == Zone::TXTtwips ? 0 : 1]; }

  automation::ServerObjectToken token_{serverObjects()};
  // In tab order: each control takes the next tab index as it is added.
  forms::TextBox& TXTtwips = addTextBox("TXTtwips", 30, 30, 1635, 285);
  forms::TextBox& TXTpixel = addTextBox("TXTpixel", 2220, 30, 1275, 285);
  forms::TextBox& Label1 = addTextBox("Label1", 1740, 60, 315, 285);
  forms::ListBox& LSTaddTAB = addListBox("LSTaddTAB", 120, 720, 1815, 2595);
  forms::ListBox& LSTremoveTAB = addListBox("LSTremoveTAB", 2040, 720, 1815, 2595);
  forms::CommandButton& Command1 = addCommandButton("Command1", 3660, 30, 315, 285);
  forms::Label& Label2 = addLabel("Label2", 1740, 0, 195, 360);
  forms::ListBox& Historique = addListBox("Historique", 30, 345, 6600, 3480);

  ExpressionClient uneExpression;
  ReportMark reportMark_{TXTtwips, TXTpixel};
  std::array<ZoneMemory, 2> memories_;  // TXTtwips, TXTpixel
  History history_;
};

}  // namespace ardemix
