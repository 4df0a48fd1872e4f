#include "udzuradid.h"

#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "ardemix_library.h"
#include "command1_picture.h"
#include "forms/services.h"
#include "forms_prompt.h"
#include "list_box_keyword_list.h"
#include "mzuradid.h"
#include "regional/number_text.h"
#include "stand_alone.h"
#include "tamrin/keyword_tables.h"
#include "tamrin/tabuler_module.h"
#include "vbe_line_source.h"

namespace ardemix {
namespace {

constexpr std::string_view kDocumentName = "UDZuradid";
constexpr std::string_view kLabel1Text = "15";
constexpr std::string_view kLabel1ToolTip = "TwipsPerPixel";
constexpr std::string_view kCommand1ToolTip = "Tamrin";
constexpr std::string_view kLabel2Caption = "=";
constexpr std::string_view kLabel2Font = "MS Sans Serif";
constexpr float kLabel2FontSize = 13.5f;
constexpr std::string_view kCoefficientPrompt =
    "Lors de la frappe on divise la zone de gauche par ce nombre\r"
    "Frapper \"Entr\u00e9e\" permet d'afficher le r\u00e9sultat sans cette conversion";
constexpr std::string_view kCoefficientTitle = "Coefficient de conversion implicite:";

// The row's margins and gaps, in twips; the history beneath it.
constexpr float kMargin = 30;
constexpr float kTop = 30;
constexpr float kHistoryTop = kTop + 285 + kMargin;

// The coefficient the screen suggests: its twips per pixel, as the runtime writes a single.
std::string screenCoefficient() { return regional::singleText(forms::services().twipsPerPixelX()); }

// Selections count characters; the text is UTF-8.
std::int32_t characterCount(std::string_view text) noexcept {
  std::int64_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return static_cast<std::int32_t>(std::min<std::int64_t>(count, std::numeric_limits<std::int32_t>::max()));
}

// The whole text selected, so that typing replaces it.
void SelectionneTout(forms::TextBox& box) {
  box.setSelStart(0);
  box.setSelLength(characterCount(box.Text()));
}

}  // namespace

UDZuradid::UDZuradid()
    : DocumentObject(interfaceOf(IUDZuradid::iid), std::string(kDocumentName), kDesignWidth, kDesignHeight) {
  Label1.setText(kLabel1Text);
  Label1.setToolTipText(kLabel1ToolTip);
  LSTaddTAB.setVisible(false);
  fillKeywordList(LSTaddTAB, tamrin::kAddTabRows);
  LSTremoveTAB.setVisible(false);
  fillKeywordList(LSTremoveTAB, tamrin::kRemoveTabRows);
  Command1.setPicture(command1Picture());
  Command1.setToolTipText(kCommand1ToolTip);
  Label2.setCaption(kLabel2Caption);
  Label2.setFontName(kLabel2Font);
  Label2.setFontSize(kLabel2FontSize);
  Label2.setFontBold(true);
  Label2.setAutoSize(true);
  // The "=" lies beneath the coefficient box and shows where it is hidden.
  Label2.widget()->stackUnder(Label1.widget());
  // The row is whole down to the left zone at its designed width beside the fixed controls.
  setMinWidth(
      static_cast<std::int32_t>(TXTtwips.Width() + Label1.Width() + TXTpixel.Width() + Command1.Width() + 4 * kMargin));

  TXTtwips.onGotFocus([this] { SelectionneTout(TXTtwips); });
  TXTpixel.onGotFocus([this] { SelectionneTout(TXTpixel); });
  TXTtwips.onKeyUp([this](std::int32_t keyCode, std::int32_t) { TXTtwips_KeyUp(keyCode); });
  TXTpixel.onKeyUp([this](std::int32_t keyCode, std::int32_t) { TXTpixel_KeyUp(keyCode); });
  Label1.onClick([this] { Label1_Click(); });
  Command1.onClick([this] { Command1_Click(); });
  Historique.onClick([this] { Historique_Click(); });
}

void UDZuradid::serve(const automation::MemberInfo& member, automation::CallArgs&, automation::Variant&) {
  throw automation::Error(automation::code::memberNotFound, "_UDZuradid has no member " + member.name);
}

void UDZuradid::Initialize() {
  standAlone([&] { uneExpression.create(); });
  standAlone([&] { Label1.setText(screenCoefficient()); });
  // The left zone has divided by nothing yet: the set-up's coefficient is the one to compare.
  standAlone([&] { memory(Zone::TXTtwips).coefficient = Label1.Text(); });
}

// The row: the left zone takes what the fixed controls leave, so that the button's right edge
// falls on the panel's. Each step reads the widths as the steps before left them, and a panel
// too narrow for the fixed controls keeps the left zone's width (its move is refused). The
// history takes the panel's width and the height beneath the row.
void UDZuradid::Resize() {
  standAlone([&] {
    TXTtwips.Move(kMargin, kTop, ScaleWidth() - TXTpixel.Width() - Label1.Width() - Command1.Width() - 4 * kMargin);
  });
  standAlone([&] { Label1.Move(TXTtwips.Width() + 2 * kMargin, kTop); });
  standAlone([&] { TXTpixel.Move(TXTtwips.Width() + Label1.Width() + 3 * kMargin, kTop); });
  standAlone([&] { Command1.Move(TXTtwips.Width() + Label1.Width() + TXTpixel.Width() + 4 * kMargin, kTop); });
  standAlone([&] { Label2.Move(Label1.Left(), kTop); });
  standAlone([&] {
    Historique.Move(kMargin, kHistoryTop, ScaleWidth() - 2 * kMargin, ScaleHeight() - kHistoryTop - kMargin);
  });
}

void UDZuradid::TXTtwips_KeyUp(std::int32_t keyCode) { convert(Zone::TXTtwips, keyCode); }

void UDZuradid::TXTpixel_KeyUp(std::int32_t keyCode) { convert(Zone::TXTpixel, keyCode); }

// A release that changes nothing, or a definition being typed, evaluates nothing and changes
// nothing.
void UDZuradid::convert(Zone zone, std::int32_t keyCode) {
  const bool enter = keyCode == kEnterKey;
  std::optional<KeyReleasePlan> plan;
  const bool planned =
      standAlone([&] { plan = planKeyRelease(zone, keyCode, box(zone).Text(), Label1.Text(), memory(zone)); });
  if (planned && !plan) return;
  if (!plan) {
    // The texts could not be read: nothing is evaluated, and the coefficient box goes as the key
    // would have sent it.
    standAlone([&] { Label1.setVisible(!(zone == Zone::TXTtwips && enter)); });
    return;
  }
  evaluate(zone, *plan, enter);
}

// Three statements, each standing alone: set the text and evaluate, write the value into the
// other zone (with the report mark that goes with it, and into the history when the user
// confirmed the evaluation with Enter), show or hide the coefficient. Each zone remembers its
// text as the evaluation from it or the write into it left it.
void UDZuradid::evaluate(Zone zone, const KeyReleasePlan& plan, bool confirmed) {
  const Zone other = zone == Zone::TXTtwips ? Zone::TXTpixel : Zone::TXTtwips;
  std::optional<double> value;
  std::string zoneText;
  standAlone([&] {
    zoneText = box(zone).Text();
    ZoneMemory& remembered = memory(zone);
    remembered.text = zoneText;
    // A converting evaluation from the left zone divides by the coefficient.
    if (zone == Zone::TXTtwips && plan.label1Visible) remembered.coefficient = Label1.Text();
    value = uneExpression.evaluate(plan.text);
  });
  if (value) {
    standAlone([&] {
      const std::string shown = regional::doubleText(*value);
      box(other).setText(shown);
      memory(other).text = shown;
      reportMark_.update(box(other), uneExpression.reports());
    });
    if (confirmed) {
      standAlone([&] {
        record({zone, zoneText, plan, historyLine(plan.text, *value), !uneExpression.reports().empty()});
      });
    }
  }
  standAlone([&] { Label1.setVisible(plan.label1Visible); });
}

// The list box first: when it refuses the line, the history stays as the list shows it.
void UDZuradid::record(HistoryEntry entry) {
  const bool reported = entry.reported;
  Historique.AddItem(entry.line);
  if (history_.add(std::move(entry))) Historique.RemoveItem(0);
  const std::int32_t last = Historique.ListCount() - 1;
  if (reported) Historique.setItemForeColor(last, kReportColor);
  Historique.setTopIndex(last);
}

// The entry's text goes back into its zone, all selected, and is evaluated as its Enter
// evaluated it; the history stays as it is.
void UDZuradid::Historique_Click() {
  const std::int32_t row = Historique.ListIndex();
  if (row < 0) return;
  const HistoryEntry entry = history_.at(static_cast<std::size_t>(row));
  forms::TextBox& zone = box(entry.zone);
  zone.setText(entry.zoneText);
  zone.SetFocus();
  SelectionneTout(zone);
  evaluate(entry.zone, entry.plan, false);
}

// An empty answer is a cancelled box: the coefficient stays, rather than leaving every later
// conversion with a text that ends in its sign.
void UDZuradid::Label1_Click() {
  std::string answer = forms::services().inputBox(kCoefficientPrompt, kCoefficientTitle, screenCoefficient());
  if (!answer.empty()) Label1.setText(answer);
}

void UDZuradid::TabulerModule() {
  VbeLineSource code(mZuradid::leVBE);
  ListBoxKeywordList removeTab(LSTremoveTAB);
  ListBoxKeywordList addTab(LSTaddTAB);
  FormsPrompt prompt;
  tamrin::TabulerModule(tamrin::TabulerContext(code, removeTab, addTab, prompt));
}

void UDZuradid::Command1_Click() {
  TabulerModule();
  TXTtwips.SetFocus();
  SelectionneTout(TXTtwips);
}

automation::Ref<automation::Unknown> makeUDZuradid() { return forms::createDocument<IUDZuradid, UDZuradid>(); }

}  // namespace ardemix
