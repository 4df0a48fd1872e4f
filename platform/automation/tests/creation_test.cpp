/*
 * Exercises object creation from registry lookup to library unloading, against a temporary
 * registry. Most tests register the panel server first and then go through the client calls; the
 * failure test writes its registry text by hand instead. The table of loaded libraries belongs to
 * the process, not to the fixture, so a library loaded by one test can still be there for the next
 * one in the same run.
 */
#include <gtest/gtest.h>

#include <thread>

#include "automation/client.h"
#include "automation/late_bound.h"
#include "panel_ids.h"
#include "temp_registry.h"

namespace automation {
namespace {

using Creation = testing::TempRegistry;

constexpr Guid unknownClsid = guid("{7B2D1F00-0000-4000-8000-0000000000FF}");

// The cases stop creation at different points: no record, a library that cannot be opened, one
// without the entry point, a real server that lacks the class, and a relative path, which
// loadServer refuses before it touches the loader.
TEST_F(Creation, ClearErrorsForEveryWayCreationCanFail) {
  const std::string clsid = unknownClsid.toString();
  struct Case {
    std::string library;  // of the record under Fixture.Broken; empty: no record at all
    Code code;
    std::string inDescription;
  };
  const std::vector<Case> cases = {
      {"", code::unknownClass,
       "no class is registered under 'Fixture.Broken' in the registry '" + registry() +
           "' or the machine-wide registry '" + systemRegistry() + "'"},
      {folder() + "/missing.so", code::libraryNotLoaded, "cannot load the library '" + folder() + "/missing.so'"},
      {NOT_A_SERVER, code::notAServer, "it has no automation_server_entry entry point"},
      {PANEL_SERVER, code::classNotProvided, "does not provide the class " + clsid},
      {"relative/panel.so", code::badRegistration,
       "refusing to load 'relative/panel.so': a registered library path must be absolute"},
  };
  const auto brokenRecord = [&](const std::string& library) -> std::string {
    if (library.empty()) return "";
    return "[class " + clsid + "]\nlibrary = \"" + library +
           "\"\nthreading = \"apartment\"\n[progid Fixture.Broken]\nclass = \"" + clsid + "\"\n";
  };
  for (const Case& c : cases) {
    // The whole registry is replaced on each pass, so createObject has to notice the new contents;
    // an answer remembered from the previous case would give the wrong code.
    testing::writeFile(registry(), brokenRecord(c.library));
    Ref<Dispatch> object;
    const Status s = createObject("Fixture.Broken", object);
    EXPECT_EQ(s.code(), c.code) << c.library;
    // Only a part is compared, because the full text can go on with the system loader's own
    // wording, which differs between platforms.
    EXPECT_NE(s.description().find(c.inDescription), std::string::npos) << s.description();
    EXPECT_FALSE(object);
  }
}

TEST_F(Creation, AClassThatIsNotCreatableIsRefused) {
  registerPanelServer();
  Ref<Dispatch> object;
  const Status s = createObject("Fixturia.Inner", object);
  EXPECT_EQ(s.code(), code::classNotProvided);
  EXPECT_EQ(s.description(), "class Inner " + fixture::innerClsid.toString() + " is not creatable");
  EXPECT_FALSE(object);
}

TEST_F(Creation, ALibraryIsLoadedOncePerProcess) {
  registerPanelServer();
  const ServerEntry* first = nullptr;
  const ServerEntry* second = nullptr;
  ASSERT_TRUE(loadServer(PANEL_SERVER, first).ok());
  ASSERT_TRUE(loadServer(PANEL_SERVER, second).ok());
  EXPECT_EQ(first, second);
  LateBound a = LateBound::create("Fixturia.Panel");
  LateBound b = LateBound::create("fixturia.panel");  // programmatic identifiers ignore letter case
  a.put("Caption", "a");
  // The caption written to `a` does not show up in `b`: sharing a library does not mean sharing an
  // object.
  EXPECT_EQ(b.get("Caption"), Variant(""));
}

TEST_F(Creation, PredeclaredInstancesAreOnePerThread) {
  registerPanelServer();
  Ref<Dispatch> first, again, elsewhere;
  ASSERT_TRUE(predeclaredInstance(fixture::panelClsid, first).ok());
  ASSERT_TRUE(predeclaredInstance(fixture::panelClsid, again).ok());
  EXPECT_EQ(first.get(), again.get());
  std::thread([&] {
    Status s = predeclaredInstance(fixture::panelClsid, elsewhere);
    EXPECT_TRUE(s.ok()) << s.description();
    releasePredeclaredInstances();  // an object goes on the thread that made it
  }).join();
  // The reference carried out of the thread keeps its object alive after the release there. Both
  // objects therefore exist when their addresses are compared, and a reused address cannot make
  // them look alike.
  EXPECT_TRUE(elsewhere);
  EXPECT_NE(elsewhere.get(), first.get());
  elsewhere = nullptr;

  Ref<Dispatch> plain;
  const Status s = predeclaredInstance(fixture::plainClsid, plain);
  EXPECT_EQ(s.code(), code::invalidOperation);
  EXPECT_EQ(s.description(), "class " + fixture::plainClsid.toString() + " is not an application object");
}

TEST_F(Creation, UnqualifiedNamesReachThePredeclaredInstance) {
  registerPanelServer();
  const TypeLibraryInfo* library = nullptr;
  ASSERT_TRUE(loadTypeLibrary(fixture::libid, 2, library).ok());
  EXPECT_EQ(library->name, "Fixturia");

  Ref<Dispatch> target;
  DispId id = 0;
  ASSERT_TRUE(resolveUnqualified(*library, "caption", target, id).ok());
  // The lower-case name still finds the member, since the lookup ignores letter case.
  EXPECT_EQ(id, 1);
  LateBound(target).put("Caption", "unqualified");
  Ref<Dispatch> instance;
  ASSERT_TRUE(predeclaredInstance(fixture::panelClsid, instance).ok());
  // Reading the text back through a separately obtained instance proves that `target` was the
  // predeclared object and not a new one.
  EXPECT_EQ(LateBound(instance).get("Caption"), Variant("unqualified"));

  EXPECT_EQ(resolveUnqualified(*library, "Evaluer", target, id).code(), code::unknownName);
  // Version 2 loaded above, but asking for 3 fails and does not fall back to it.
  EXPECT_EQ(loadTypeLibrary(fixture::libid, 3, library).code(), code::unknownClass);
}

TEST_F(Creation, AnIdleLibraryIsUnloadedAndLoadsAgainWhenNeeded) {
  registerPanelServer();
  // Taken as a baseline, since objects from elsewhere in the process may already be counted.
  const auto before = liveObjects();
  {
    LateBound panel = LateBound::create("Fixturia.Panel");
    // The live panel keeps its server from agreeing to unload, so nothing is freed while it
    // exists.
    EXPECT_EQ(freeUnusedLibraries(), 0u);
    EXPECT_GT(liveObjects(), before);
  }
  EXPECT_EQ(liveObjects(), before);
  // The count covers the whole process table. Libraries refused as servers do not add to it,
  // because loadServer closes them without recording them.
  EXPECT_EQ(freeUnusedLibraries(), 1u);
  // The table entry went with the library, so this creation has to open the file again through
  // loadServer.
  LateBound again = LateBound::create("Fixturia.Panel");
  again.put("Caption", "back");
  EXPECT_EQ(again.get("Caption"), Variant("back"));
}

}  // namespace
}  // namespace automation
