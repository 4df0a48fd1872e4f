// libtamrin.so reaches Korvel through the registry only: it needs no library of Korvel's and
// holds, defines or refers to no symbol of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "elf_links.h"

namespace ardemix::testing {
namespace {

// Korvel's C++ names all live in its namespace, which every mangled name of it spells so.
bool ofKorvel(const std::string& name) { return name.find("6korvel") != std::string::npos; }

TEST(Linkage, LibtamrinLinksNothingOfKorvel) {
  const ElfLinks tamrin = readElfLinks(TAMRIN_LIBRARY);
  ASSERT_FALSE(tamrin.needed.empty());
  for (const std::string& library : tamrin.needed) EXPECT_EQ(library.find("korvel"), std::string::npos) << library;
  for (const std::string& symbol : tamrin.symbols) EXPECT_FALSE(ofKorvel(symbol)) << symbol;
  EXPECT_TRUE(std::any_of(tamrin.symbols.begin(), tamrin.symbols.end(),
                          [](const std::string& s) { return s == "automation_server_entry"; }));
}

// The same reading finds Korvel's symbols where they are.
TEST(Linkage, KorvelsOwnLibraryShowsItsSymbols) {
  const ElfLinks korvel = readElfLinks(KORVEL_LIBRARY);
  EXPECT_TRUE(std::any_of(korvel.symbols.begin(), korvel.symbols.end(), ofKorvel));
}

TEST(Linkage, AFileThatIsNoElfIsRefusedByName) {
  EXPECT_THROW(readElfLinks(__FILE__), std::runtime_error);
  EXPECT_THROW(readElfLinks("/nonexistent/libnothing.so"), std::runtime_error);
}

}  // namespace
}  // namespace ardemix::testing
