// Command bars through automation: the menu bar's menus, Item's indexes, Add and Delete, the
// caption as written, PasteFace from the clipboard, and what the view is told.
#include <gtest/gtest.h>

#include "environment/memory_environment.h"
#include "environment/vbide_interfaces.h"
#include "forms/scripted_services.h"
#include "model_test_support.h"

namespace environment {
namespace {

using automation::LateBound;
using automation::Ref;
using automation::Variant;
using testing::handle;
using testing::isFailure;
using testing::statusOf;

// Reads the menus twice, through automation and through the environment's own ids, and expects
// both in the order of the captions.
TEST(CommandBars, MenuBarHoldsTheMenusOfTheOptionsInOrder) {
  MemoryEnvironment env;
  LateBound bars = handle(LateBound(env.vbe()).get("CommandBars"));
  EXPECT_EQ(bars.get("Count"), Variant(std::int32_t{1}));
  LateBound menus = testing::menus(env.vbe());
  ASSERT_EQ(menus.get("Count"), Variant(std::int32_t{13}));
  const std::vector<ControlId> ids = env.environment().controls(env.environment().menuBar());
  ASSERT_EQ(ids.size(), 13u);
  // i is a position from 1 as automation takes it, hence i - 1 for the caption and the id.
  for (std::int16_t i = 1; i <= 13; ++i) {
    EXPECT_EQ(handle(menus.get("Item", {i})).get("Caption"), Variant(kMenuCaptions[i - 1])) << i;
    EXPECT_EQ(env.environment().kind(ids[static_cast<std::size_t>(i - 1)]), ControlKind::Popup);
  }

  // Captions given in the options replace the default thirteen and are not added to them, so the
  // count falls to 2.
  EnvironmentOptions few;
  few.menuCaptions = {"&Fichier", "&Outils"};
  MemoryEnvironment small(few);
  LateBound smallMenus = testing::menus(small.vbe());
  EXPECT_EQ(smallMenus.get("Count"), Variant(std::int32_t{2}));
  EXPECT_EQ(handle(smallMenus.get("Item", {std::int16_t{2}})).get("Caption"), Variant("&Outils"));
}

// Controls.Item (and CommandBars.Item) take a 16- or 32-bit position from 1; past the last
// control is Nothing, so that a client can probe for a menu, below 1 or another type an error.
TEST(CommandBars, ItemIndexes) {
  MemoryEnvironment env;
  LateBound menus = testing::menus(env.vbe());
  // A row has one of three outcomes: a control, Nothing with success, or an error. found therefore
  // counts only where failure is 0.
  struct Case {
    Variant index;
    bool found;
    automation::Code failure;  // 0: none
  };
  // The limits are taken from both sides: 13 is the last menu and 14 the first position past it, 1
  // the first and 0 the first below. The last three rows show that a double, a string and a
  // Boolean are not converted, even where their value would be a valid position.
  const Case cases[] = {
      {std::int16_t{1}, true, 0},
      {std::int32_t{13}, true, 0},
      {std::int16_t{11}, true, 0},
      {std::int32_t{14}, false, 0},
      {std::int32_t{1000}, false, 0},
      {std::int16_t{0}, false, vbide::failure::outOfRange.number},
      {std::int32_t{-1}, false, vbide::failure::outOfRange.number},
      {1.0, false, vbide::failure::typeMismatch.number},
      {"1", false, vbide::failure::typeMismatch.number},
      {true, false, vbide::failure::typeMismatch.number},
  };
  for (const Case& c : cases) {
    Variant result;
    const automation::Status s = statusOf([&] { result = menus.get("Item", {c.index}); });
    EXPECT_EQ(s.code(), c.failure) << c.index.debugText() << ": " << s.description();
    // A failed call leaves result empty, so there is no object to look at.
    if (c.failure != 0) continue;
    // Nothing is still an object value with an empty reference inside. For 14 this pointer is set
    // and the reference it leads to is null, which the next check compares with found.
    ASSERT_NE(result.ifObject(), nullptr) << c.index.debugText();
    EXPECT_EQ(static_cast<bool>(*result.ifObject()), c.found) << c.index.debugText();
  }
  // Item is the default member.
  Variant byDefault;
  // A named variable, because the arguments are passed as a pointer and a count and have to live
  // in storage that lasts through the call.
  Variant eleven(std::int16_t{11});
  ASSERT_TRUE(
      menus.object()->invoke(automation::dispid::value, automation::InvokeKind::PropertyGet, {&eleven, 1}, byDefault));
  EXPECT_EQ(handle(byDefault).get("Caption"), Variant("&Compléments"));
  EXPECT_EQ(byDefault, menus.get("Item", {std::int16_t{11}}));  // one object per control

  LateBound bars = handle(LateBound(env.vbe()).get("CommandBars"));
  // There is a single bar, so 2 lies past the end. Here that is an error, where Controls.Item
  // answers Nothing.
  EXPECT_TRUE(isFailure(statusOf([&] { bars.get("Item", {std::int16_t{2}}); }), vbide::failure::outOfRange));
  EXPECT_TRUE(isFailure(statusOf([&] { bars.get("Item", {"1"}); }), vbide::failure::typeMismatch));
}

TEST(CommandBars, AddAppendsAButtonThatKeepsItsCaptionAndDeleteRemovesIt) {
  MemoryEnvironment env;
  testing::RecordingObserver seen;
  env.environment().setObserver(&seen);
  // Index 10 from 0 is the menu that automation calls Item(11) below.
  const ControlId tools = env.environment().controls(env.environment().menuBar())[10];
  // The counts below are relative to this one, so the test holds whatever entries the menu starts
  // with.
  const std::size_t before = env.environment().controls(tools).size();

  LateBound entries = handle(handle(testing::menus(env.vbe()).get("Item", {std::int16_t{11}})).get("Controls"));
  LateBound button = handle(entries.call("Add"));
  const std::vector<ControlId> after = env.environment().controls(tools);
  ASSERT_EQ(after.size(), before + 1);
  // Add without a place appends, so the new control is the last id.
  const ControlId id = after.back();
  EXPECT_EQ(env.environment().kind(id), ControlKind::Button);
  EXPECT_EQ(button.get("Caption"), Variant(""));
  EXPECT_EQ(entries.get("Count"), Variant(static_cast<std::int32_t>(before + 1)));

  // Both the doubled and the single ampersand have to come back as written, neither collapsed nor
  // removed.
  button.put("Caption", "Zuradid && &Tamrin");
  EXPECT_EQ(button.get("Caption"), Variant("Zuradid && &Tamrin"));
  EXPECT_EQ(env.environment().caption(id), "Zuradid && &Tamrin");

  button.call("Delete");
  EXPECT_FALSE(env.environment().exists(id));
  EXPECT_EQ(env.environment().controls(tools).size(), before);
  const std::string entry = std::to_string(id), menu = std::to_string(tools);
  // The whole sequence is compared: Add reports one addition and no change, the caption one
  // change, Delete one removal. The ids were put into text earlier only for this comparison.
  EXPECT_EQ(seen.events, (std::vector<std::string>{"added " + entry + " to " + menu, "changed " + entry,
                                                   "removed " + entry + " from " + menu}));
  // The handle outlives its control; a member called on it then fails with gone instead of
  // reaching another control.
  for (const char* member : {"Caption", "Delete", "PasteFace"})
    EXPECT_TRUE(isFailure(statusOf([&] { button.call(member); }), vbide::failure::gone)) << member;
}

TEST(CommandBars, AddTakesATypeAndAPlaceAndOnlyPopupsHaveControls) {
  MemoryEnvironment env;
  LateBound file = handle(testing::menus(env.vbe()).get("Item", {std::int16_t{1}}));
  LateBound entries = handle(file.get("Controls"));
  // The first argument is the type and the second the place: type 10 gives a pop-up, and place 1
  // puts it before whatever the menu holds, as the Item(1) below confirms.
  LateBound popup = handle(entries.call("Add", {std::int32_t{10}, std::int16_t{1}}));
  popup.put("Caption", "&Récents");
  EXPECT_EQ(handle(entries.get("Item", {std::int16_t{1}})).get("Caption"), Variant("&Récents"));
  LateBound inner = handle(popup.get("Controls"));
  LateBound button = handle(inner.call("Add"));
  EXPECT_EQ(inner.get("Count"), Variant(std::int32_t{1}));

  // A type that Add does not support is refused as an argument, before anything is added.
  EXPECT_TRUE(isFailure(statusOf([&] { entries.call("Add", {std::int32_t{3}}); }), vbide::failure::invalidArgument));
  // Missing leaves the type at its default, so the failure can only concern the place: 0 is below
  // the first position, and the 3 of the next call is too far past the last entry.
  EXPECT_TRUE(isFailure(statusOf([&] {
                          entries.call("Add", {automation::Missing{}, std::int32_t{0}});
                        }),
                        vbide::failure::outOfRange));
  EXPECT_TRUE(isFailure(statusOf([&] {
                          entries.call("Add", {automation::Missing{}, std::int32_t{3}});
                        }),
                        vbide::failure::outOfRange));
  // The two kinds are exclusive in what they support: a button has no Controls and a pop-up takes
  // no face.
  EXPECT_TRUE(isFailure(statusOf([&] { button.get("Controls"); }), vbide::failure::notSupported));
  EXPECT_TRUE(isFailure(statusOf([&] { popup.call("PasteFace"); }), vbide::failure::notSupported));

  // Deleting a pop-up takes what lies under it along.
  const ControlId popupId = env.environment().controls(env.environment().controls(env.environment().menuBar())[0])[0];
  // Both ids have to be read before the deletion, since afterwards the pop-up can no longer be
  // found by its position.
  const ControlId buttonId = env.environment().controls(popupId)[0];
  popup.call("Delete");
  EXPECT_FALSE(env.environment().exists(buttonId));
  // The collection was obtained from the pop-up and goes with it: Count fails and does not answer
  // 0.
  EXPECT_TRUE(isFailure(statusOf([&] { inner.get("Count"); }), vbide::failure::gone));
}

TEST(CommandBars, PasteFaceTakesTheClipboardPicture) {
  // The environment is given a pointer to the services, so they are declared first and outlive it.
  forms::ScriptedServices services;
  EnvironmentOptions options;
  options.services = &services;
  MemoryEnvironment env(options);
  testing::RecordingObserver seen;
  env.environment().setObserver(&seen);
  // Uses the typed interfaces instead of late binding: each call returns its status and fills a
  // reference, and no exception has to be caught to see a failure.
  Ref<vbide::IVBE> vbe = env.vbe().query<vbide::IVBE>();
  Ref<vbide::ICommandBars> bars;
  ASSERT_TRUE(vbe->CommandBars(bars));
  Ref<vbide::ICommandBar> bar;
  ASSERT_TRUE(bars->Item(1, bar));
  Ref<vbide::ICommandBarControls> menus;
  ASSERT_TRUE(bar->Controls(menus));
  Ref<vbide::ICommandBarControl> menu;
  ASSERT_TRUE(menus->Item(11, menu));
  Ref<vbide::ICommandBarControls> entries;
  ASSERT_TRUE(menu->Controls(entries));
  Ref<vbide::ICommandBarControl> button;
  ASSERT_TRUE(entries->Add(button));
  const ControlId id = env.environment().controls(env.environment().controls(env.environment().menuBar())[10]).back();

  // With no picture on the clipboard the call fails and the button stays without a face.
  EXPECT_TRUE(isFailure(button->PasteFace(), vbide::failure::noPicture));
  EXPECT_EQ(env.environment().face(id), nullptr);

  const forms::Picture picture{2, 1, {0xFF102030u, 0x00FFFFFFu}};
  services.setClipboardPicture(picture);
  // Drops what Add reported, so that the comparison below sees the paste alone.
  seen.events.clear();
  ASSERT_TRUE(button->PasteFace());
  // ASSERT, because the next line dereferences the pointer.
  ASSERT_NE(env.environment().face(id), nullptr);
  EXPECT_EQ(*env.environment().face(id), picture);
  EXPECT_EQ(seen.events, std::vector<std::string>{"changed " + std::to_string(id)});

  // Without services there is no clipboard to ask, and the client gets the same failure as for an
  // empty one.
  MemoryEnvironment noServices;
  LateBound file = handle(testing::menus(noServices.vbe()).get("Item", {std::int16_t{1}}));
  LateBound other = handle(handle(file.get("Controls")).call("Add"));
  EXPECT_TRUE(isFailure(statusOf([&] { other.call("PasteFace"); }), vbide::failure::noPicture));
}

}  // namespace
}  // namespace environment
