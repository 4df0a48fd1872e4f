/*
 * Compares the Qt menus of the main window with the object model that add-ins program against.
 * Model objects are reached late bound, by member names, through objectIn() and menuControl(); the
 * Qt side is read from the menu bar's actions. The tests change one side and look at the other: an
 * entry added, renamed, given a face or deleted in the model must show in its QMenu, and a click
 * in the menu must reach an event sink. Each test has a Session of its own.
 */
#include "menus_test.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "application.h"
#include "automation/events.h"
#include "automation/late_bound.h"
#include "dock_view.h"
#include "environment/vbide.h"
#include "forms/services.h"
#include "main_window.h"
#include "menu_view.h"
#include "test_support.h"

namespace atelier::testing {
namespace {

using automation::LateBound;
using automation::Variant;

// `value` must hold an object, since its pointer is used directly. query() asks that object for
// Dispatch, through which LateBound calls members by name.
LateBound objectIn(const Variant& value) { return LateBound(value.ifObject()->query<automation::Dispatch>()); }

// The pop-up at `index` (from 1) of the menu bar, as an add-in reaches it.
LateBound menuControl(Session& session, std::int16_t index) {
  // Walks from the VBE to CommandBars.Item(1), then to Controls.Item(index). The tests use 10 for
  // Outils and 11 for Compléments, their places in the list of menuBarIsCommandBarOne().
  LateBound vbe(session.environment().vbe());
  LateBound bar = objectIn(objectIn(vbe.get("CommandBars")).get("Item", {std::int16_t{1}}));
  return objectIn(objectIn(bar.get("Controls")).get("Item", {index}));
}

}  // namespace

void MenusTest::init() {
  session_ = std::make_unique<Session>(*Application::instance(), settingsPath());
  session_->window().show();
  QVERIFY(QTest::qWaitForWindowExposed(&session_->window()));
}

void MenusTest::cleanup() { session_.reset(); }

void MenusTest::menuBarIsCommandBarOne() {
  const QList<QAction*> menus = session_->window().menuBar()->actions();
  const QStringList shown = {"&Fichier",     "&Edition",   "&Affichage", "&Projet", "F&ormat",
                             "&Débogage",    "E&xécution", "&Requête",   "&Schéma", "&Outils",
                             "&Compléments", "Fe&nêtres",  "&?"};
  QCOMPARE(menus.size(), shown.size());
  for (qsizetype i = 0; i < menus.size(); ++i) {
    QVERIFY(menus[i]->menu());
    QCOMPARE(menus[i]->text(), shown[i]);
    QCOMPARE(menus[i]->menu()->accessibleName(), plainCaption(environment::kMenuCaptions[i]));
  }
}

void MenusTest::applicationEntriesHaveTheirShortcuts() {
  struct Entry {
    const char* menu;
    const char* caption;
    const char* keys;
  };
  // Captions stand here without their "&". Empty keys demand that the entry has no shortcut.
  const Entry entries[] = {{"Fichier", "Ouvrir…", "Ctrl+O"},
                           {"Fichier", "Enregistrer", "Ctrl+S"},
                           {"Fichier", "Fermer", "Ctrl+W"},
                           {"Fichier", "Quitter", "Ctrl+Q"},
                           {"Edition", "Annuler", "Ctrl+Z"},
                           {"Edition", "Rétablir", "Ctrl+Shift+Z"},
                           {"Compléments", "Gestionnaire de compléments…", ""}};
  MainWindow& window = session_->window();
  for (const Entry& entry : entries) {
    QMenu* menu = menuOf(window, QString::fromUtf8(entry.menu));
    QVERIFY2(menu, entry.menu);
    QAction* action = entryOf(*menu, QString::fromUtf8(entry.caption));
    QVERIFY2(action, entry.caption);
    QCOMPARE(action->shortcut(), QKeySequence(QString::fromLatin1(entry.keys)));
  }
  // They are the model's controls: the add-ins menu holds its entry as control 1.
  LateBound addIns = menuControl(*session_, 11);
  LateBound first = objectIn(objectIn(addIns.get("Controls")).get("Item", {std::int16_t{1}}));
  QCOMPARE(*first.get("Caption").ifString(), std::string("&Gestionnaire de compléments…"));
}

void MenusTest::captionsShowAsMenusShowThem_data() {
  // `caption` is what the model holds, `menuText` what Qt must be given to show it, `plain` what
  // the user reads.
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("menuText");
  QTest::addColumn<QString>("plain");
  // "&" before any character but a blank marks the access key.
  QTest::newRow("access key") << "&Fichier"
                              << "&Fichier"
                              << "Fichier";
  // "É" takes two bytes in UTF-8, so what follows the "&" can't be judged as a single ASCII
  // letter.
  QTest::newRow("access key on an accented letter") << "&Édition"
                                                    << "&Édition"
                                                    << "Édition";
  QTest::newRow("before a sign") << "&?"
                                 << "&?"
                                 << "?";
  // "&&" shows one "&".
  QTest::newRow("doubled") << "Second && essai"
                           << "Second && essai"
                           << "Second & essai";
  // An "&" before a blank or at the end shows as written.
  QTest::newRow("before a blank") << "Zuradid & Tamrin"
                                  << "Zuradid && Tamrin"
                                  << "Zuradid & Tamrin";
  // Qt would take a single "&" for a mark, so the menu text doubles it: "fin&" becomes "fin&&".
  QTest::newRow("at the end") << "fin&"
                              << "fin&&"
                              << "fin&";
  // Read from the left: the first two "&" make one that shows, the third marks "b", so the plain
  // text is "a&b".
  QTest::newRow("doubled, then a key") << "a&&&b"
                                       << "a&&&b"
                                       << "a&b";
  QTest::newRow("none") << "Rien"
                        << "Rien"
                        << "Rien";
}

void MenusTest::captionsShowAsMenusShowThem() {
  QFETCH(QString, caption);
  QFETCH(QString, menuText);
  QFETCH(QString, plain);
  const std::string utf8 = caption.toStdString();
  // The fetched variable `menuText` hides the function of that name, hence the qualified call.
  QCOMPARE(atelier::menuText(utf8), menuText);
  QCOMPARE(plainCaption(utf8), plain);
}

void MenusTest::entriesFollowTheModel() {
  MainWindow& window = session_->window();
  QMenu* tools = menuOf(window, QStringLiteral("Outils"));
  QVERIFY(tools);
  const qsizetype before = tools->actions().size();

  LateBound entry = objectIn(objectIn(menuControl(*session_, 10).get("Controls")).call("Add"));
  // The QAction must be there as soon as Add returns, and at the end of the menu, where the next
  // line picks it up.
  QCOMPARE(tools->actions().size(), before + 1);
  QAction* action = tools->actions().last();
  entry.put("Caption", "&Vérifier && corriger");
  QCOMPARE(action->text(), QStringLiteral("&Vérifier && corriger"));
  QVERIFY(action->icon().isNull());

  // Two pixels as 0xAARRGGBB, an opaque red and a half-transparent blue. PasteFace gets no
  // argument, so the picture has to be on the services' clipboard before the call.
  forms::Picture face{2, 1, {0xFFFF0000u, 0x800000FFu}};
  forms::services().setClipboardPicture(face);
  entry.call("PasteFace");
  QVERIFY(!action->icon().isNull());
  // Brought to ARGB32 so that pixel() compares with the value given. The opaque pixel is the one
  // checked: premultiplied formats leave it unchanged.
  const QImage image = action->icon().pixmap(QSize(2, 1)).toImage().convertToFormat(QImage::Format_ARGB32);
  QCOMPARE(image.pixel(0, 0), 0xFFFF0000u);

  const QPointer<QAction> gone = action;
  entry.call("Delete");
  QCOMPARE(tools->actions().size(), before);
  // The action leaves the menu at once, but its object may be destroyed later, from the event
  // loop. The QPointer turns null when that has happened.
  QTest::qWait(0);
  QTRY_VERIFY(gone.isNull());
}

void MenusTest::failingClickIsReportedOnceAndTheEnvironmentGoesOn() {
  LateBound entry = objectIn(objectIn(menuControl(*session_, 10).get("Controls")).call("Add"));
  entry.put("Caption", "Échouer");
  LateBound events(objectIn(LateBound(session_->environment().vbe()).get("Events")));
  const Variant source = events.get("CommandBarEvents", {entry.object()});
  int clicks = 0;
  // Declared after `clicks`, which the sink captures by reference: locals are destroyed in reverse
  // order, so the connection ends before the counter does.
  automation::EventConnection connection;
  const automation::Status advised = automation::connectEvents(
      *source.ifObject(), environment::vbide::iid::CommandBarEventsEvents,
      automation::makeEventSink(nullptr,
                                [&clicks](automation::DispId, std::span<Variant>) {
                                  ++clicks;
                                  return automation::Status(automation::code::application(3), "échec voulu");
                                }),
      connection);
  QVERIFY(advised);

  // The second round shows that a failure neither disconnects the handler nor disables the entry.
  for (int round = 1; round <= 2; ++round) {
    const QStringList messages = answeringMessages(
        [&] { QVERIFY(choose(session_->window(), QStringLiteral("Outils"), QStringLiteral("Échouer"))); });
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains(QStringLiteral("échec voulu")), qPrintable(messages[0]));
    QVERIFY2(messages[0].contains(QStringLiteral("Échouer")), qPrintable(messages[0]));
    QCOMPARE(clicks, round);
  }
}

}  // namespace atelier::testing
