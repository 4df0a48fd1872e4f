// A document as a server library writes one: an automation object with its own dispatch
// interface, hosted by its widget, told Initialize and Resize, whose handlers' failures stop
// at the guard, and which may be let go from its own event or lose its widgets to Qt first.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <stdexcept>

#include "automation/object.h"
#include "forms/document_object.h"
#include "sheet.h"

using automation::InvokeKind;
using automation::Ref;
using automation::Status;
using automation::Variant;

namespace {

// The protected destructor, which is not virtual, keeps code from deleting a document through its
// interface. Its life ends with its last reference instead.
class IFeuille : public automation::Dispatch {
public:
  static constexpr automation::Guid iid = automation::guid("{4ECA7219-CAE9-4D3B-92FA-BF2BAACDDEB5}");
  using Base = automation::Dispatch;

protected:
  ~IFeuille() = default;
};

// Describes a single method, Elargir, with the id 1, one floating-point parameter and no result.
// The table is static, so every document shares the one built at the first call.
const automation::InterfaceInfo& feuilleInterface() {
  static const automation::InterfaceInfo info{"_Feuille",
                                              IFeuille::iid,
                                              true,
                                              automation::Dispatch::iid,
                                              {{"Elargir",
                                                1,
                                                InvokeKind::Method,
                                                {automation::param("largeur", automation::VarType::R8)},
                                                automation::VarType::Empty,
                                                false}}};
  return info;
}

// Kept outside the document, so the lines can still be read after the document is gone.
struct Journal {
  std::vector<std::string> lines;
  bool failInitialize = false;
};

// The controls are default member initializers, so they exist once the constructor has run.
// Initialize reads the zone's width and therefore has to wait for created; a base constructor
// could not reach this override anyway. The journal reference is set after the controls, so
// nothing may log while they are being made.
class Feuille final : public forms::DocumentObject<IFeuille> {
public:
  explicit Feuille(Journal& journal) : DocumentObject(feuilleInterface(), "UDFeuille", 6660, 3855), journal_(journal) {}

  forms::TextBox& zone = addTextBox("TXTzone", 30, 30, 1635, 285);
  forms::CommandButton& button = addCommandButton("Command1", 3660, 30, 315, 285);

private:
  void Initialize() override {
    // Logged before the throw, so a failed set-up still leaves its line.
    journal_.lines.push_back("Initialize " + std::to_string(static_cast<int>(zone.Width())));
    if (journal_.failInitialize) throw std::runtime_error("no set-up");
  }
  void Resize() override { journal_.lines.push_back("Resize " + std::to_string(static_cast<int>(ScaleWidth()))); }
  // The member needs no check because the interface has just one. An error from Move is left to
  // escape, for the dispatch layer to report.
  void serve(const automation::MemberInfo&, automation::CallArgs& args, Variant&) override {
    zone.Move(30, 30, static_cast<float>(args.number(0)));
  }

  Journal& journal_;
};

// Valid only because every IFeuille in these tests is a Feuille.
Feuille& feuilleOf(const Ref<IFeuille>& ref) { return static_cast<Feuille&>(*ref.get()); }

class Documents : public ::testing::Test {
protected:
  forms_test::WithScriptedServices scripted_;
  Journal journal_;
  // Counted before the test body makes a document. TearDown runs once the body's locals are gone,
  // so a reference still held by anything else shows as a difference.
  std::int64_t liveBefore_ = automation::liveObjects();
  void TearDown() override { EXPECT_EQ(automation::liveObjects(), liveBefore_) << "a document leaked"; }
};

}  // namespace

TEST_F(Documents, InitializeOnceItsControlsExistThenResizeWithTheInnerWidthInTwips) {
  // createDocument has already called created, as the line in the journal shows; the call by hand
  // below must do nothing more.
  Ref<IFeuille> document = forms::createDocument<IFeuille, Feuille>(journal_);
  EXPECT_EQ(journal_.lines, std::vector<std::string>{"Initialize 1635"});
  feuilleOf(document).created();
  EXPECT_EQ(journal_.lines.size(), 1u) << "Initialize runs once";

  const Ref<forms::HostedDocument> hosted = document.query<forms::HostedDocument>();
  ASSERT_TRUE(hosted);
  EXPECT_EQ(hosted->designWidth(), 6660);
  EXPECT_EQ(hosted->designHeight(), 3855);
  EXPECT_EQ(hosted->minWidth(), 0) << "any width until set";
  feuilleOf(document).setMinWidth(2025);
  EXPECT_EQ(hosted->minWidth(), 2025);
  EXPECT_EQ(forms_test::errorKindOf([&] { feuilleOf(document).setMinWidth(-1); }),
            forms::ErrorKind::InvalidPropertyValue);
  EXPECT_EQ(hosted->minWidth(), 2025);
  QWidget* root = hosted->widget();
  ASSERT_NE(root, nullptr);
  // The design size in pixels: 6660 / 15 = 444 and 3855 / 15 = 257.
  EXPECT_EQ(root->size(), QSize(444, 257));
  EXPECT_EQ(root->accessibleName(), QStringLiteral("UDFeuille"));

  root->show();
  root->resize(300, 100);
  // Showing the root brings the first Resize at 444 * 15 = 6660 twips, and resizing it to 300
  // pixels brings the second at 4500.
  EXPECT_EQ(journal_.lines, (std::vector<std::string>{"Initialize 1635", "Resize 6660", "Resize 4500"}));
  EXPECT_EQ(feuilleOf(document).ScaleWidth(), 4500.0f);
  EXPECT_EQ(feuilleOf(document).ScaleHeight(), 1500.0f);
}

TEST_F(Documents, NoResizeBeforeInitialize) {
  // Built without createDocument, which leaves a gap before created in which the widget can
  // already be shown.
  Ref<IFeuille> document(new Feuille(journal_));
  document.query<forms::HostedDocument>()->widget()->show();
  EXPECT_TRUE(journal_.lines.empty());
  feuilleOf(document).created();
  document.query<forms::HostedDocument>()->widget()->resize(150, 100);
  // The resize from before created is dropped, not saved up: only 150 * 15 = 2250 follows
  // Initialize.
  EXPECT_EQ(journal_.lines, (std::vector<std::string>{"Initialize 1635", "Resize 2250"}));
}

TEST_F(Documents, DispatchCallsReachTheControlsAndTheirErrorsTheClient) {
  Ref<IFeuille> document = forms::createDocument<IFeuille, Feuille>(journal_);
  automation::DispId id = 0;
  // Asked for in lower case while the table says Elargir: names are matched without regard to
  // case.
  ASSERT_TRUE(document->idOfName("elargir", id));
  Variant result;
  std::vector<Variant> args{3000.0};
  EXPECT_TRUE(document->invoke(id, InvokeKind::Method, args, result));
  EXPECT_EQ(feuilleOf(document).zone.Width(), 3000.0f);

  args = {-15.0};
  // The exception thrown by Move must not cross the dispatch call. It comes back as a status with
  // the same code and text, and the width stays at 3000.
  const Status refused = document->invoke(id, InvokeKind::Method, args, result);
  EXPECT_EQ(refused.code(), forms::code(forms::ErrorKind::InvalidArgument));
  EXPECT_EQ(refused.description(), "Argument ou appel de procédure incorrect : taille négative");
  EXPECT_EQ(feuilleOf(document).zone.Width(), 3000.0f);
}

TEST_F(Documents, WhatAHandlerLetsEscapeIsShownOnceAndTheProgramGoesOn) {
  Ref<IFeuille> document = forms::createDocument<IFeuille, Feuille>(journal_);
  forms::TextBox& zone = feuilleOf(document).zone;
  int releases = 0;
  zone.onKeyUp([&](std::int32_t, std::int32_t) {
    // Only the first release throws; the second shows that the handler is still attached and
    // called.
    if (++releases == 1) throw forms::Error(forms::ErrorKind::InvalidPropertyIndex);
  });
  QTest::keyClick(zone.widget(), Qt::Key_1);
  QTest::keyClick(zone.widget(), Qt::Key_2);
  EXPECT_EQ(releases, 2);
  // Both characters are there because the box takes the key press before KeyUp runs, so a failing
  // handler loses no typing.
  EXPECT_EQ(zone.Text(), "12");
  ASSERT_EQ(scripted_.services.questions().size(), 1u);
  // The error's number comes first, then an empty line and the text. The message box has no queued
  // answer, so it returns as if dismissed.
  EXPECT_EQ(scripted_.services.questions()[0].prompt,
            "Erreur d'exécution '381' :\r\rIndex de tableau de propriété incorrect");
  EXPECT_EQ(scripted_.services.questions()[0].style, forms::style::critical);
}

TEST_F(Documents, AFailedInitializeIsShownAndTheDocumentStillServes) {
  journal_.failInitialize = true;
  Ref<IFeuille> document = forms::createDocument<IFeuille, Feuille>(journal_);
  ASSERT_TRUE(document);
  ASSERT_EQ(scripted_.services.questions().size(), 1u);
  // A standard exception has no runtime error number, so the prompt leaves it out.
  EXPECT_EQ(scripted_.services.questions()[0].prompt, "Erreur d'exécution :\r\rno set-up");
  document.query<forms::HostedDocument>()->widget()->show();
  // Resize still arrives, so an Initialize that threw counts as done and does not block later
  // events.
  EXPECT_EQ(journal_.lines.back(), "Resize 6660");
}

TEST_F(Documents, LetGoFromItsOwnHandler) {
  Ref<IFeuille> document = forms::createDocument<IFeuille, Feuille>(journal_);
  // This reference dangles once the handler drops the document, so nothing after the click may use
  // it. The guarded pointers below become null by themselves.
  Feuille& feuille = feuilleOf(document);
  const QPointer<QWidget> button = feuille.button.widget();
  const QPointer<QWidget> root = feuille.rootWidget();
  bool after = false;
  feuille.button.onClick([&] {
    document = nullptr;  // the last reference: the document goes while its button is clicked
    // Reaches through the closure after its document has gone, so the closure must outlive the
    // control that held it until the call returns.
    after = true;
  });
  root->show();
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(after);
  EXPECT_TRUE(root) << "the widgets wait for the event loop";
  EXPECT_TRUE(root->isHidden());
  // No event loop runs in the test, so the deferred deletion is carried out here by hand. The
  // button is the root's child and goes with it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(root);
  EXPECT_FALSE(button);
}

TEST_F(Documents, QtMayDeleteTheWidgetsFirst) {
  Ref<IFeuille> document = forms::createDocument<IFeuille, Feuille>(journal_);
  Feuille& feuille = feuilleOf(document);
  auto* window = new QWidget;
  // Qt's parent now owns the root widget, and deleting the window deletes it while the document is
  // still referenced.
  document.query<forms::HostedDocument>()->widget()->setParent(window);
  delete window;  // a window that still held the document

  EXPECT_EQ(document.query<forms::HostedDocument>()->widget(), nullptr);
  // With its widgets gone the document reads as zero wide, but a control throws, because its
  // methods need a live widget.
  EXPECT_EQ(feuille.ScaleWidth(), 0.0f);
  EXPECT_EQ(feuille.zone.widget(), nullptr);
  EXPECT_THROW(feuille.zone.Text(), std::logic_error);
  EXPECT_THROW(feuille.zone.Move(0, 0), std::logic_error);
}

TEST_F(Documents, AControlThatCannotBeMadeLeavesNothingBehind) {
  forms_test::Sheet sheet;
  // A negative width gives the same kind of error as Move, not the kind the Width property gives.
  EXPECT_EQ(forms_test::errorKindOf([&] { sheet.addTextBox("TXTbad", 0, 0, -15, 285); }),
            forms::ErrorKind::InvalidArgument);
  EXPECT_EQ(sheet.rootWidget()->findChild<QWidget*>(QStringLiteral("TXTbad")), nullptr);
  EXPECT_EQ(forms_test::errorKindOf([&] { sheet.addTextBox("TXT\xFF", 0, 0, 15, 285); }),
            forms::ErrorKind::InvalidArgument);
  // Looks for children of any name, since the second attempt failed over the name itself.
  EXPECT_TRUE(sheet.rootWidget()->findChildren<QWidget*>().isEmpty());
  forms::TextBox& next = sheet.addTextBox("TXTnext", 0, 0, 15, 285);
  // The failed attempts used up no place in the tab order.
  EXPECT_EQ(next.TabIndex(), 0);
}
