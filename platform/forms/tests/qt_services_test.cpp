// The desktop's services: the modal boxes as the user answers or dismisses them (driven from
// the event loop they run), the clipboard through the process's own QClipboard, the metrics.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

#include "forms/qt_services.h"
#include "forms/screen.h"
#include "sheet.h"

using forms_test::errorKindOf;

namespace {

// Acts on the modal dialog as soon as it shows, from inside the event loop that runs it.
void whenModal(std::function<void(QWidget*)> act) {
  // The timer has no parent and outlives this function: whenModal returns at once, and the caller
  // then enters a call that blocks until its box is answered. The event loop of that box fires the
  // timer, so the action must be armed before the box is opened, once for each box.
  auto* poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act)] {
    if (QWidget* dialog = QApplication::activeModalWidget()) {
      // The polling ends before the action runs, so one arming acts on one box. The timer is
      // deleted later and not here, because deleting it now would destroy this lambda, and the
      // action it holds, while both are still in use.
      poll->stop();
      poll->deleteLater();
      act(dialog);
    }
  });
  poll->start();
}

void pressKey(QWidget* dialog, Qt::Key key) {
  // Keys go to the focused child, as they would from a keyboard, and to the dialog itself when no
  // child has the focus.
  QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
  QTest::keyClick(target, key);
}

// The text is compared whole, with the ampersand that marks the shortcut letter: "&Oui" finds the
// button, "Oui" does not.
QPushButton* buttonNamed(QWidget* dialog, const QString& text) {
  for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
    if (b->text() == text) return b;
  }
  ADD_FAILURE() << "no button " << text.toStdString();
  return nullptr;
}

enum class Action { Escape, Close, Enter };

void act(QWidget* dialog, Action action) {
  switch (action) {
    case Action::Escape: pressKey(dialog, Qt::Key_Escape); break;
    case Action::Close: dialog->close(); break;
    case Action::Enter: pressKey(dialog, Qt::Key_Return); break;
  }
}

}  // namespace

TEST(QtMessageBox, DismissedOrAnsweredByItsDefaultButton) {
  namespace st = forms::style;
  namespace an = forms::answer;
  struct Case {
    std::int32_t style;
    Action action;
    std::int32_t answer;
  };
  // A dismissed box still answers with one of its own buttons: no for yes/no, abort for
  // abort/retry/ignore, ok for a lone OK. Enter follows the default button instead, so yes/no
  // answers yes, and the same box with defaultButton2 answers no.
  const Case cases[] = {
      {st::okOnly, Action::Escape, an::ok},
      {st::okOnly, Action::Close, an::ok},
      {st::okCancel, Action::Escape, an::cancel},
      {st::okCancel, Action::Enter, an::ok},
      {st::yesNo | st::critical, Action::Escape, an::no},
      {st::yesNo | st::critical, Action::Close, an::no},
      {st::yesNo | st::critical, Action::Enter, an::yes},
      {st::yesNo | st::defaultButton2, Action::Enter, an::no},
      {st::yesNoCancel, Action::Escape, an::cancel},
      {st::yesNoCancel | st::defaultButton3, Action::Enter, an::cancel},
      {st::abortRetryIgnore, Action::Close, an::abort},
      {st::retryCancel | st::exclamation, Action::Escape, an::cancel},
      {st::retryCancel, Action::Enter, an::retry},
  };
  forms::QtServices services;
  for (const Case& c : cases) {
    // Capturing the loop's case by reference holds because messageBox returns only once the box is
    // answered, within the same pass.
    whenModal([&](QWidget* dialog) { act(dialog, c.action); });
    EXPECT_EQ(services.messageBox("Question", c.style, "Titre"), c.answer)
        << "style " << c.style << " action " << static_cast<int>(c.action);
  }
}

TEST(QtMessageBox, ShowsItsTextPlainWithItsButtonsAndIcon) {
  forms::QtServices services;
  QString text, title;
  Qt::TextFormat format{};
  QMessageBox::Icon icon{};
  QStringList buttons;
  // The box is read while it is open; what it shows is copied into the locals above and compared
  // after messageBox has returned.
  whenModal([&](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    ASSERT_NE(box, nullptr);
    text = box->text();
    title = box->windowTitle();
    format = box->textFormat();
    icon = box->icon();
    for (QAbstractButton* b : box->buttons()) buttons << b->text();
    buttonNamed(box, QStringLiteral("&Oui"))->click();
  });
  EXPECT_EQ(
      services.messageBox("<b>Ligne 12</b>\rsuite\r\nfin\nFIN", forms::style::yesNo | forms::style::critical, "Tamrin"),
      forms::answer::yes);
  // A lone carriage return, a CR LF pair and a lone line feed each become one line feed, and the
  // pair does not give an empty line. The tags stay as letters, since the format is plain text.
  EXPECT_EQ(text, QStringLiteral("<b>Ligne 12</b>\nsuite\nfin\nFIN"));
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(title, QStringLiteral("Tamrin"));
  EXPECT_EQ(icon, QMessageBox::Critical);
  // Button order in a message box depends on the platform's layout, so the texts are sorted before
  // they are compared.
  buttons.sort();
  EXPECT_EQ(buttons, (QStringList{QStringLiteral("&Non"), QStringLiteral("&Oui")}));

  whenModal([&](QWidget* dialog) {
    title = dialog->windowTitle();
    act(dialog, Action::Escape);
  });
  services.messageBox("m", forms::style::okOnly, "");
  // The expected name is the display name that main gives the application.
  EXPECT_EQ(title, QStringLiteral("Atelier des formulaires")) << "an empty title shows the application's name";

  // 7 names no button group. The call must fail before a box opens, so no action is armed for it.
  EXPECT_EQ(errorKindOf([&] { services.messageBox("m", 7, "t"); }), forms::ErrorKind::InvalidArgument);
}

TEST(QtInputBox, AnswersTheTextOnOkAndAnEmptyTextOtherwise) {
  forms::QtServices services;
  struct Case {
    std::function<void(QWidget*)> act;
    std::string answer;
  };
  // Wraps a closing action so that "12,5" is typed first. The default "15" is selected when the
  // box opens, so the typing replaces it; otherwise the answer would mix both texts.
  const auto typeAnd = [](const std::function<void(QWidget*)>& then) {
    // The closing action is captured by value because the returned lambda outlives the parameter,
    // which is bound to a temporary.
    return [then](QWidget* dialog) {
      auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("answer"));
      QTest::keyClicks(field, "12,5");
      then(dialog);
    };
  };
  // Enter without typing accepts the default. Escape, closing and Annuler must drop the typed text
  // and give neither it nor the default.
  const Case cases[] = {
      {[](QWidget* d) { act(d, Action::Enter); }, "15"},
      {typeAnd([](QWidget* d) { act(d, Action::Enter); }), "12,5"},
      {typeAnd([](QWidget* d) { buttonNamed(d, QStringLiteral("OK"))->click(); }), "12,5"},
      {typeAnd([](QWidget* d) { act(d, Action::Escape); }), ""},
      {typeAnd([](QWidget* d) { act(d, Action::Close); }), ""},
      {typeAnd([](QWidget* d) { buttonNamed(d, QStringLiteral("Annuler"))->click(); }), ""},
  };
  for (const Case& c : cases) {
    whenModal(c.act);
    EXPECT_EQ(services.inputBox("Coefficient", "Titre", "15"), c.answer);
  }
}

TEST(QtInputBox, ShowsThePromptPlainWithItsBreaksAndTheDefaultSelected) {
  forms::QtServices services;
  QString prompt, title, field;
  Qt::TextFormat format{};
  bool selected = false;
  whenModal([&](QWidget* dialog) {
    // The children are found by object name, so the dialog has to keep the names "prompt" and
    // "answer".
    auto* label = dialog->findChild<QLabel*>(QStringLiteral("prompt"));
    auto* answer = dialog->findChild<QLineEdit*>(QStringLiteral("answer"));
    prompt = label->text();
    format = label->textFormat();
    title = dialog->windowTitle();
    field = answer->text();
    // With "15" in the field, a missing selection would compare "" with "15" and a partial one "1"
    // or "5", so equality means that the whole default is selected.
    selected = answer->selectedText() == answer->text();
    act(dialog, Action::Escape);
  });
  const std::string text =
      "Lors de la frappe on divise la zone de gauche par ce nombre\r"
      "Frapper \"Entrée\" permet d'afficher le résultat <i>sans</i> cette conversion";
  EXPECT_EQ(services.inputBox(text, "Coefficient de conversion implicite:", "15"), "");
  EXPECT_EQ(prompt, QString::fromUtf8("Lors de la frappe on divise la zone de gauche par ce nombre\n"
                                      "Frapper \"Entrée\" permet d'afficher le résultat <i>sans</i> "
                                      "cette conversion"));
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(title, QStringLiteral("Coefficient de conversion implicite:"));
  EXPECT_EQ(field, QStringLiteral("15"));
  EXPECT_TRUE(selected);
}

TEST(QtClipboard, PictureAndCopiesOfEveryFormatRoundTrip) {
  forms::QtServices services;
  // This is the clipboard the services work on, used directly to place and read data without going
  // through them.
  QClipboard& board = *QGuiApplication::clipboard();
  // The last pixels vary in alpha. 0x000000FF is fully transparent yet has a blue value, which a
  // premultiplied image would lose, so the round trip must keep colour and alpha apart.
  forms::Picture face{3, 2, {0xFF000000, 0xFFC0C0C0, 0xFFFFFFFF, 0x80FF0000, 0xFF00FF00, 0x000000FF}};

  services.setClipboardPicture(face);
  EXPECT_EQ(services.clipboardPicture(), face);
  const forms::ClipboardCopy withPicture = services.copyClipboard();
  ASSERT_FALSE(withPicture.empty());
  EXPECT_EQ(withPicture.formats[0].first, "image/png");

  auto* text = new QMimeData;
  text->setText(QStringLiteral("avant"));
  // The length is given because the data starts with a zero byte, at which a C string would end.
  text->setData(QStringLiteral("application/x-atelier"), QByteArray("\0\1\2", 3));
  // The clipboard takes ownership of the QMimeData, so the test does not delete it.
  board.setMimeData(text);
  EXPECT_FALSE(services.clipboardPicture());
  const forms::ClipboardCopy withText = services.copyClipboard();

  // The picture was copied before the text replaced it. Getting it back shows that the copy holds
  // the data itself and does not refer to the live clipboard.
  services.restoreClipboard(withPicture);
  EXPECT_EQ(services.clipboardPicture(), face);
  services.restoreClipboard(withText);
  EXPECT_EQ(board.text(), QStringLiteral("avant"));
  EXPECT_EQ(board.mimeData()->data(QStringLiteral("application/x-atelier")), QByteArray("\0\1\2", 3));
  EXPECT_EQ(services.copyClipboard().formats, withText.formats);

  // Restoring an empty copy clears the clipboard; it does not leave the earlier content in place.
  services.restoreClipboard({});
  EXPECT_TRUE(services.copyClipboard().empty());
  EXPECT_FALSE(services.clipboardPicture());

  EXPECT_EQ(errorKindOf([&] {
              // Two by one needs two pixels and only one is given.
              services.setClipboardPicture(forms::Picture{2, 1, {1}});
            }),
            forms::ErrorKind::InvalidArgument);
}

TEST(ScreenMetrics, TwipsPerPixelOfDotsPerInchAndRatio) {
  struct Case {
    double dpi;
    double ratio;
    float twips;
  };
  // The value is 1440 twips per inch divided by the dots per inch times the ratio: 96 x 1.25 = 120
  // gives 12, and 96 x 2 = 192 gives 7.5.
  for (const Case& c : {Case{96, 1, 15}, {120, 1, 12}, {96, 1.25, 12}, {144, 1, 10}, {96, 2, 7.5f}, {72, 1, 20}}) {
    EXPECT_EQ(forms::twipsPerPixel(c.dpi, c.ratio), c.twips) << c.dpi << " x " << c.ratio;
  }
  // NaN has its own case because it compares false with everything, so a test for "zero or less"
  // alone would let it through.
  for (const auto& [dpi, ratio] : {std::pair{0.0, 1.0}, {96.0, 0.0}, {-96.0, 1.0}, {std::nan(""), 1.0}}) {
    EXPECT_THROW(forms::twipsPerPixel(dpi, ratio), std::invalid_argument);
  }

  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  forms::QtServices services;
  EXPECT_EQ(services.twipsPerPixelX(),
            static_cast<float>(1440.0 / (screen->logicalDotsPerInchX() * screen->devicePixelRatio())));
  EXPECT_EQ(services.twipsPerPixelY(),
            static_cast<float>(1440.0 / (screen->logicalDotsPerInchY() * screen->devicePixelRatio())));
  // The fixed 15 holds only on a screen of 96 dots per inch at ratio 1; on others the computed
  // comparison above has to do.
  if (screen->logicalDotsPerInchX() == 96 && screen->devicePixelRatio() == 1) {
    EXPECT_EQ(services.twipsPerPixelX(), 15.0f);
  }
}
