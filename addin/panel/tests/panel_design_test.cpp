// The panel as designed, and the row that its layout makes of it at every width.
#include <QFontInfo>

#include "panel_fixture.h"
#include "tamrin/keyword_tables.h"

namespace ardemix::testing {
namespace {

using Design = PanelTest;

struct Placed {
  const char* name;
  int left, top, width, height;  // twips
};

TEST_F(Design, ControlsStandAsDesigned) {
  makePanel();
  EXPECT_EQ(root()->objectName(), "UDZuradid");
  EXPECT_EQ(twips(root()->width()), 6660);
  EXPECT_EQ(twips(root()->height()), 3855);

  const Placed designed[] = {
      {"TXTtwips", 30, 30, 1635, 285},     {"TXTpixel", 2220, 30, 1275, 285},       {"Label1", 1740, 60, 315, 285},
      {"LSTaddTAB", 120, 720, 1815, 2595}, {"LSTremoveTAB", 2040, 720, 1815, 2595}, {"Command1", 3660, 30, 315, 285},
      {"Historique", 30, 345, 6600, 3480},
  };
  for (const Placed& p : designed) {
    const QWidget& w = control(p.name);
    EXPECT_EQ(w.accessibleName(), p.name);
    EXPECT_EQ(twips(w.x()), p.left) << p.name;
    EXPECT_EQ(twips(w.y()), p.top) << p.name;
    EXPECT_EQ(twips(w.width()), p.width) << p.name;
    EXPECT_EQ(twips(w.height()), p.height) << p.name;
  }

  EXPECT_EQ(text(TXTtwips()), "");
  EXPECT_EQ(text(TXTpixel()), "");
  EXPECT_EQ(Label1().toolTip(), "TwipsPerPixel");
  EXPECT_EQ(Command1().toolTip(), "Tamrin");
  EXPECT_EQ(Command1().text(), "");

  // Label2: the "=" beneath the coefficient box, sized to its caption.
  const auto& label2 = control<QLabel>("Label2");
  EXPECT_EQ(label2.text(), "=");
  EXPECT_EQ(twips(label2.x()), 1740);
  EXPECT_EQ(twips(label2.y()), 0);
  EXPECT_TRUE(label2.font().bold());
  EXPECT_EQ(label2.font().family(), "MS Sans Serif");
  EXPECT_EQ(label2.font().pixelSize(), 18);  // 13.5 points at 96 per inch
  EXPECT_EQ(label2.size(), label2.sizeHint());
  const QObjectList& stacking = root()->children();
  EXPECT_LT(stacking.indexOf(&label2), stacking.indexOf(&Label1()));
}

TEST_F(Design, TabOrderFollowsTheTabIndexes) {
  makePanel();
  const QStringList order = {"TXTtwips", "TXTpixel", "Label1", "LSTaddTAB", "LSTremoveTAB", "Command1", "Historique"};
  QStringList chain;
  QWidget* w = root();
  do {
    if (order.contains(w->objectName()) && !chain.contains(w->objectName())) chain << w->objectName();
    w = w->nextInFocusChain();
  } while (w != root());
  EXPECT_EQ(chain, order);
}

TEST_F(Design, HiddenListBoxesHoldTheKeywordTables) {
  makePanel();
  const struct {
    const char* name;
    std::span<const tamrin::KeywordRow> rows;
  } lists[] = {{"LSTaddTAB", tamrin::kAddTabRows}, {"LSTremoveTAB", tamrin::kRemoveTabRows}};
  for (const auto& l : lists) {
    const auto& list = control<QListWidget>(l.name);
    EXPECT_TRUE(list.isHidden()) << l.name;
    ASSERT_EQ(list.count(), static_cast<int>(l.rows.size())) << l.name;
    for (int row = 0; row < list.count(); ++row) {
      EXPECT_EQ(list.item(row)->text().toStdString(), l.rows[static_cast<std::size_t>(row)].text) << l.name << row;
    }
  }
}

// Fifteen by thirteen pixels of the 16 colours, drawn transparent where the mask colour stands.
TEST_F(Design, TheButtonShowsItsPictureOnTheMaskColour) {
  makePanel();
  EXPECT_EQ(Command1().iconSize(), QSize(15, 13));
  const QImage drawn = Command1().icon().pixmap(15, 13).toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(drawn.size(), QSize(15, 13));
  const QRgb palette[] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                          0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  int transparent = 0;
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) {
      const QRgb pixel = drawn.pixel(x, y);
      if (qAlpha(pixel) == 0) {
        ++transparent;
        continue;
      }
      EXPECT_EQ(qAlpha(pixel), 255);
      EXPECT_NE(std::find(std::begin(palette), std::end(palette), pixel & 0xFFFFFF), std::end(palette))
          << std::hex << pixel << " at " << std::dec << x << "," << y;
    }
  }
  EXPECT_GT(transparent, 0);
  EXPECT_LT(transparent, 15 * 13 / 2);
}

// The row at width W (twips): the left zone takes W less the three fixed controls and four
// gaps of 30, the others follow it, and the button ends at W.
struct Row {
  int txtTwipsWidth, label1Left, txtPixelLeft, command1Left;
};
Row rowFor(int txtTwipsWidth) {
  return {txtTwipsWidth, txtTwipsWidth + 60, txtTwipsWidth + 315 + 90, txtTwipsWidth + 315 + 1275 + 120};
}

TEST_F(Design, LayoutMakesOneRowAtEveryWidth) {
  showPanel();
  for (const int pixels : {444, 600, 201, 1000}) {
    resizeTo(pixels);
    const int W = twips(pixels);
    const Row expected = rowFor(W - 1275 - 315 - 315 - 120);
    EXPECT_EQ(twips(TXTtwips().x()), 30) << W;
    EXPECT_EQ(twips(TXTtwips().width()), expected.txtTwipsWidth) << W;
    EXPECT_EQ(twips(TXTtwips().height()), 285) << W;
    EXPECT_EQ(twips(Label1().x()), expected.label1Left) << W;
    EXPECT_EQ(twips(TXTpixel().x()), expected.txtPixelLeft) << W;
    EXPECT_EQ(twips(Command1().x()), expected.command1Left) << W;
    EXPECT_EQ(twips(Command1().x() + Command1().width()), W) << W;
    EXPECT_EQ(twips(control("Label2").x()), expected.label1Left) << W;
    for (const char* name : {"TXTtwips", "Label1", "TXTpixel", "Command1", "Label2"}) {
      EXPECT_EQ(twips(control(name).y()), 30) << name << " at " << W;
    }
  }
}

// Narrower than the fixed controls and their gaps: the left zone's move is refused, and the
// other steps place the row from the width it kept.
TEST_F(Design, ATooNarrowPanelKeepsTheLeftZonesWidth) {
  // Shown first at 100 pixels: the left zone keeps its designed width, the others move.
  makePanel();
  root()->resize(100, root()->height());
  showPanel();
  const Row designed = rowFor(1635);
  EXPECT_EQ(twips(TXTtwips().width()), 1635);
  EXPECT_EQ(twips(Label1().x()), designed.label1Left);
  EXPECT_EQ(twips(TXTpixel().x()), designed.txtPixelLeft);
  EXPECT_EQ(twips(Command1().x()), designed.command1Left);
  EXPECT_EQ(twips(control("Label2").x()), designed.label1Left);

  resizeTo(300);
  const int kept = twips(TXTtwips().width());
  ASSERT_EQ(kept, 4500 - 2025);
  for (const int pixels : {100, 1, 134}) {
    resizeTo(pixels);
    const Row expected = rowFor(kept);
    EXPECT_EQ(twips(TXTtwips().width()), kept) << pixels;
    EXPECT_EQ(twips(Label1().x()), expected.label1Left) << pixels;
    EXPECT_EQ(twips(TXTpixel().x()), expected.txtPixelLeft) << pixels;
    EXPECT_EQ(twips(Command1().x()), expected.command1Left) << pixels;
    EXPECT_EQ(twips(control("Label2").x()), expected.label1Left) << pixels;
  }
  // Exactly the fixed controls and gaps: a left zone of no width.
  resizeTo(135);
  EXPECT_EQ(TXTtwips().width(), 0);
}

}  // namespace
}  // namespace ardemix::testing
