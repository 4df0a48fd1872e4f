// Add-in registration records: written and read back, in the order of their programmatic
// identifiers, read with defaults where a value is missing or of the wrong type; and through
// the registry file, as the fixture library's registration writes them.
#include <gtest/gtest.h>

#include "automation/registry.h"
#include "environment/addin_record.h"
#include "environment/memory_environment.h"
#include "fixture_ids.h"
#include "model_test_support.h"

namespace environment {
namespace {

using automation::RegistryData;

TEST(AddInRecord, WrittenRecordsReadBackInTheOrderOfTheirIdentifiers) {
  RegistryData data;
  const AddInRecord zeta{"Zeta.Connect", "Zêta", "Le dernier", loadAtStartup, true};
  const AddInRecord alpha{"alpha.Connect", "Alpha", "", 0, false};
  writeAddInRecord(data, zeta);
  writeAddInRecord(data, alpha);
  EXPECT_EQ(addInKey("Zeta.Connect"),
            "HKEY_CURRENT_USER\\Software\\Microsoft\\Visual Basic\\6.0\\Atelier\\Complements\\Zeta.Connect");
  const automation::RegistryValue* safe = data.value(addInKey("Zeta.Connect"), "SafeOnCommandLine");
  ASSERT_NE(safe, nullptr);
  EXPECT_EQ(*safe, automation::RegistryValue(1u));

  // Through the file's text as well, which is how the environment meets them.
  const RegistryData reread = RegistryData::parse(data.format(), "registry");
  EXPECT_EQ(readAddInRecords(reread), (std::vector<AddInRecord>{alpha, zeta}));

  AddInRecord replaced = zeta;
  replaced.loadBehaviour = 0;
  replaced.description = "Remplacé";
  writeAddInRecord(data, replaced);
  removeAddInRecord(data, "ALPHA.connect");
  EXPECT_EQ(readAddInRecords(data), std::vector<AddInRecord>{replaced});
}

TEST(AddInRecord, MissingOrMistypedValuesReadAsDefaults) {
  RegistryData data;
  const std::string key = addInKey("Essai.Connect");
  data.setValue(key, "DisplayName", 7u);                  // a number where a string belongs
  data.setValue(key, "loadbehaviour", std::string("1"));  // a string where a number belongs
  data.setValue(key, "Description", std::string("gardée"));
  data.setValue(key + "\\Options", "LoadBehaviour", 1u);  // beneath a record: no record
  data.setValue(R"(HKEY_CURRENT_USER\Software\Autre\Complements\X)", "LoadBehaviour", 1u);
  data.setValue(addInKey("Vide"), "Autre", 1u);
  EXPECT_EQ(readAddInRecords(data),
            (std::vector<AddInRecord>{{"Essai.Connect", "", "gardée", 0, false}, {"Vide", "", "", 0, false}}));
}

class AddInRegistration : public testing::RegistryTest {};

TEST_F(AddInRegistration, TheLibrarysRecordsAreListedAndLoadAtStartupIsWrittenBack) {
  registerFixtures();
  MemoryEnvironment env;
  const std::vector<AddInRecord> records = env.environment().registeredAddIns();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], (AddInRecord{std::string(fixture::premierProgId), "Premier complément",
                                     "Complément d'essai chargé au démarrage", loadAtStartup, true}));
  EXPECT_EQ(records[1].progId, fixture::secondProgId);
  EXPECT_EQ(records[1].loadBehaviour, 0u);

  ASSERT_TRUE(env.environment().setLoadAtStartup(fixture::secondProgId, true));
  ASSERT_TRUE(env.environment().setLoadAtStartup(fixture::premierProgId, false));
  const std::vector<AddInRecord> changed = readAddInRecords(automation::readRegistry());
  EXPECT_EQ(changed[0].loadBehaviour, 0u);
  EXPECT_EQ(changed[1].loadBehaviour, loadAtStartup);
  EXPECT_EQ(changed[1].description, records[1].description);

  const automation::Status s = env.environment().setLoadAtStartup("Essai.Absent", true);
  EXPECT_EQ(s.code(), vbide::failure::notRegistered.number);
  EXPECT_EQ(s.description(), "'Essai.Absent' : " + std::string(vbide::failure::notRegistered.description));
}

}  // namespace
}  // namespace environment
