// The graphical button's picture with its mask colour, and the label's font fallback and
// AutoSize.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include "sheet.h"

using forms_test::errorKindOf;

namespace {

constexpr std::uint32_t red = 0xFFFF0000;
// The alpha byte makes the mask colour comparable with an opaque ARGB32 pixel.
constexpr std::uint32_t grey = 0xFF000000 | forms::CommandButton::defaultMaskColor;

// A picture all red but for the masked pixel at (7, 6).
forms::Picture redWithAHole() {
  forms::Picture p{15, 13, std::vector<std::uint32_t>(std::size_t{15} * 13, red)};
  // Pixels run row after row, so column 7 of row 6 is index 97.
  p.pixels[6 * 15 + 7] = grey;
  return p;
}

// grab() draws the widget without its window having to be on screen.
QImage render(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_ARGB32); }

// The bounding box of the red pixels of `image`.
QRect redArea(const QImage& image) {
  QRect area;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Uniting with a null rectangle gives the other one, so the first red pixel starts the area;
      // without red it stays null.
      if (image.pixel(x, y) == red) area |= QRect(x, y, 1, 1);
    }
  }
  return area;
}

}  // namespace

TEST(GraphicalButton, PixelsOfTheMaskColourShowTheButtonBeneath) {
  forms_test::Sheet sheet;
  // The same size as the button under test, so both backgrounds can be compared at the same point.
  // At 15 twips to the pixel it is 21 by 19 pixels, enough for the 15 by 13 picture.
  forms::CommandButton& plain = sheet.addCommandButton("Plain", 0, 0, 315, 285);
  forms::CommandButton& button = sheet.addCommandButton("Command1", 3660, 30, 315, 285);
  button.setPicture(redWithAHole());
  EXPECT_EQ(button.picture(), redWithAHole()) << "the picture reads back as set";
  EXPECT_TRUE(static_cast<QPushButton*>(button.widget())->text().isEmpty());

  const QImage drawn = render(button.widget());
  const QRect area = redArea(drawn);
  // Fatal on failure, because the points below are measured from this area.
  ASSERT_EQ(area.size(), QSize(15, 13)) << "one screen pixel per picture pixel";
  // Found from the red area, so the test does not depend on where the style places the icon. The
  // hole lies inside the picture and leaves the bounding box as it is.
  const QPoint hole = area.topLeft() + QPoint(7, 6);
  EXPECT_NE(drawn.pixel(hole), grey);
  EXPECT_EQ(drawn.pixel(hole), render(plain.widget()).pixel(hole)) << "the masked pixel shows the bare button";
  // The right-hand neighbour is still red, so the hole has not spread.
  EXPECT_EQ(drawn.pixel(hole + QPoint(1, 0)), red);

  // Four pixels are needed and one is given. The refusal must leave the earlier picture in place.
  EXPECT_EQ(errorKindOf([&] { button.setPicture(forms::Picture{2, 2, {1}}); }), forms::ErrorKind::InvalidArgument);
  EXPECT_EQ(button.picture(), redWithAHole());
  // An empty picture is accepted and removes the icon.
  button.setPicture({});
  EXPECT_TRUE(static_cast<QPushButton*>(button.widget())->icon().isNull());
}

TEST(GraphicalButton, ClickRunsTheHandler) {
  forms_test::Sheet sheet;
  forms::CommandButton& button = sheet.addCommandButton("Command1", 3660, 30, 315, 285);
  int clicks = 0;
  button.onClick([&] { ++clicks; });
  sheet.show();
  QTest::mouseClick(button.widget(), Qt::LeftButton);
  button.widget()->setFocus();
  QTest::keyClick(button.widget(), Qt::Key_Space);
  // One click by mouse and one by the space bar: neither is lost or counted twice.
  EXPECT_EQ(clicks, 2);
}

TEST(Label, AMissingFontFallsBackByKindAndAutoSizeWinsOverTheDesign) {
  // The fallback shows only where the font is missing.
  if (QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif"))) GTEST_SKIP() << "the machine has the font";
  forms_test::Sheet sheet;
  forms::Label& label = sheet.addLabel("Label2", 1740, 0, 195, 360);
  label.setCaption("=");
  label.setFontName("MS Sans Serif");
  // 13.5 points become 18 pixels, which convert back to exactly 13.5, so the comparison below
  // needs no tolerance.
  label.setFontSize(13.5f);
  label.setFontBold(true);
  label.setAutoSize(true);

  const QFont font = label.widget()->font();
  EXPECT_EQ(label.FontName(), "MS Sans Serif");
  EXPECT_EQ(label.FontSize(), 13.5f);
  EXPECT_TRUE(label.FontBold());
  EXPECT_EQ(font.styleHint(), QFont::SansSerif);
  EXPECT_EQ(font.pixelSize(), 18);
  // The QFont keeps the family that was asked for; QFontInfo tells which font is really used.
  const QFontInfo used(font);
  EXPECT_NE(used.family(), QStringLiteral("MS Sans Serif"));
  EXPECT_TRUE(QFontDatabase::hasFamily(used.family())) << used.family().toStdString();
  EXPECT_FALSE(used.fixedPitch());

  const QSize fitted = label.widget()->sizeHint();
  EXPECT_EQ(label.widget()->size(), fitted);
  // The size reads back in twips, 15 to the pixel.
  EXPECT_EQ(label.Width(), fitted.width() * 15.0f);
  EXPECT_EQ(label.Height(), fitted.height() * 15.0f);
  // The designed width of 195 twips, or 13 pixels, must have given way, while the position stays.
  EXPECT_NE(label.Width(), 195.0f);
  EXPECT_EQ(label.Left(), 1740.0f);

  // Sized again when moved, sized or given a longer caption.
  label.Move(1740, 30, 3000, 3000);
  // The requested 3000 by 3000 twips must not survive the move while AutoSize is on.
  EXPECT_EQ(label.widget()->size(), fitted);
  EXPECT_EQ(label.Top(), 30.0f);
  label.setCaption("==");
  EXPECT_GT(label.widget()->width(), fitted.width());
  label.setAutoSize(false);
  // With AutoSize off the requested size holds: 3000 twips are 200 whole pixels and read back
  // unchanged.
  label.Move(1740, 30, 3000, 3000);
  EXPECT_EQ(label.Width(), 3000.0f);
}

TEST(Label, StyleHintsByTheNameOfTheFamily) {
  forms_test::Sheet sheet;
  forms::Label& label = sheet.addLabel("Label2", 0, 0, 195, 360);
  struct Case {
    const char* family;
    QFont::StyleHint hint;
  };
  // Names with two keywords test the order of the checks: "MS Sans Serif" is no serif and "DejaVu
  // Sans Mono" is fixed pitch. "Arial" has none of the words and takes the default.
  for (const Case& c : {Case{"MS Sans Serif", QFont::SansSerif},
                        {"Arial", QFont::SansSerif},
                        {"Times New Roman", QFont::Serif},
                        {"MS Serif", QFont::Serif},
                        {"Courier New", QFont::TypeWriter},
                        {"Lucida Console", QFont::TypeWriter},
                        {"DejaVu Sans Mono", QFont::TypeWriter}}) {
    label.setFontName(c.family);
    EXPECT_EQ(label.widget()->font().styleHint(), c.hint) << c.family;
  }
}

TEST(Label, TheCaptionIsPlainTextWithLineBreaks) {
  forms_test::Sheet sheet;
  forms::Label& label = sheet.addLabel("Label3", 0, 0, 1500, 600);
  label.setCaption("<b>a</b>\rb\r\nc");
  // The caption reads back with its original line breaks, while the widget below holds line feeds
  // alone.
  EXPECT_EQ(label.Caption(), "<b>a</b>\rb\r\nc");
  auto* shown = static_cast<QLabel*>(label.widget());
  EXPECT_EQ(shown->text(), QStringLiteral("<b>a</b>\nb\nc"));
  EXPECT_EQ(shown->textFormat(), Qt::PlainText);
  // C3 opens a two-byte sequence that the text does not finish.
  EXPECT_EQ(errorKindOf([&] { label.setCaption("\xC3"); }), forms::ErrorKind::InvalidArgument);
  EXPECT_EQ(errorKindOf([&] { label.setFontSize(0); }), forms::ErrorKind::InvalidPropertyValue);
  EXPECT_EQ(errorKindOf([&] { label.setFontSize(1e9f); }), forms::ErrorKind::InvalidPropertyValue);
  // The refused caption has left the earlier one in place.
  EXPECT_EQ(label.Caption(), "<b>a</b>\rb\r\nc");
}
