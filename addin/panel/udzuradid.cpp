#include "udzuradid.h"

#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "command1_picture.h"
#include "forms/services.h"
#include "forms_prompt.h"
#include "list_box_keyword_list.h"
#include "mzuradid.h"
#include "regional/number_text.h"
#include "stand_alone.h"
#include "tamrin/keyword_tables.h"
#include "tamrin/tabuler_module.h"
#include "type_library.h"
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

// The row's margins and gaps, in twips.
constexpr float kMargin = 30;
constexpr float kTop = 30;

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

  TXTtwips.onGotFocus([this] { SelectionneTout(TXTtwips); });
  TXTpixel.onGotFocus([this] { SelectionneTout(TXTpixel); });
  TXTtwips.onKeyUp([this](std::int32_t keyCode, std::int32_t) { TXTtwips_KeyUp(keyCode); });
  TXTpixel.onKeyUp([this](std::int32_t keyCode, std::int32_t) { TXTpixel_KeyUp(keyCode); });
  Label1.onClick([this] { Label1_Click(); });
  Command1.onClick([this] { Command1_Click(); });
}

void UDZuradid::serve(const automation::MemberInfo& member, automation::CallArgs&, automation::Variant&) {
  throw automation::Error(automation::code::memberNotFound, "_UDZuradid has no member " + member.name);
}

void UDZuradid::Initialize() {
  standAlone([&] { uneExpression.create(); });
  standAlone([&] { Label1.setText(screenCoefficient()); });
}

// The row: the left zone takes what the fixed controls leave, so that the button's right edge
// falls on the panel's. Each step reads the widths as the steps before left them, and a panel
// too narrow for the fixed controls keeps the left zone's width (its move is refused).
void UDZuradid::Resize() {
  standAlone([&] {
    TXTtwips.Move(kMargin, kTop, ScaleWidth() - TXTpixel.Width() - Label1.Width() - Command1.Width() - 4 * kMargin);
  });
  standAlone([&] { Label1.Move(TXTtwips.Width() + 2 * kMargin, kTop); });
  standAlone([&] { TXTpixel.Move(TXTtwips.Width() + Label1.Width() + 3 * kMargin, kTop); });
  standAlone([&] { Command1.Move(TXTtwips.Width() + Label1.Width() + TXTpixel.Width() + 4 * kMargin, kTop); });
  standAlone([&] { Label2.Move(Label1.Left(), kTop); });
}

void UDZuradid::TXTtwips_KeyUp(std::int32_t keyCode) { convert(Zone::TXTtwips, keyCode); }

void UDZuradid::TXTpixel_KeyUp(std::int32_t keyCode) { convert(Zone::TXTpixel, keyCode); }

// Three statements, each standing alone: set the text and evaluate, write the value into the
// other zone (with the report mark that goes with it), show or hide the coefficient.
void UDZuradid::convert(Zone zone, std::int32_t keyCode) {
  forms::TextBox& source = zone == Zone::TXTtwips ? TXTtwips : TXTpixel;
  forms::TextBox& target = zone == Zone::TXTtwips ? TXTpixel : TXTtwips;

  std::optional<KeyReleasePlan> plan;
  std::optional<double> value;
  const bool ran = standAlone([&] {
    plan = planKeyRelease(zone, keyCode, source.Text(), Label1.Text());
    if (plan) value = uneExpression.evaluate(plan->text);
  });
  if (ran && !plan) return;  // a definition being typed waits for Enter: nothing changes
  if (value) {
    standAlone([&] {
      target.setText(regional::doubleText(*value));
      reportMark_.update(target, uneExpression.reports());
    });
  }
  const bool label1Visible = plan ? plan->label1Visible : !(zone == Zone::TXTtwips && keyCode == kEnterKey);
  standAlone([&] { Label1.setVisible(label1Visible); });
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
