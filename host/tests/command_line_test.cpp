// atelier's command line, read before Qt starts: what it takes and what it refuses.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"

namespace atelier {
namespace {

CommandLine parse(std::vector<std::string_view> args) { return parseCommandLine(args); }

// Options and files may alternate. "--connect" adds to a list in order of appearance, with its
// value either as the next argument or after "=". A bare "--" ends the options and is not itself a
// file, so "--C.frm" after it is taken as a name, and so is "-".
TEST(AtelierCommandLine, TakesOptionsAndFilesInAnyOrder) {
  const CommandLine line = parse({"A.bas", "--connect", "Un.Connexion", "--screenshot=shot.png", "B.cls",
                                  "--connect=Deux.Connexion", "--", "--C.frm", "-"});
  EXPECT_EQ(line.connect, (std::vector<std::string>{"Un.Connexion", "Deux.Connexion"}));
  EXPECT_EQ(line.screenshot, "shot.png");
  EXPECT_EQ(line.files, (std::vector<std::string>{"A.bas", "B.cls", "--C.frm", "-"}));
  EXPECT_FALSE(line.help);
  EXPECT_FALSE(line.version);
}

TEST(AtelierCommandLine, HelpAndVersion) {
  EXPECT_TRUE(parse({"-h"}).help);
  EXPECT_TRUE(parse({"--help", "A.bas"}).help);
  EXPECT_TRUE(parse({"-v"}).version);
  EXPECT_TRUE(parse({"--version"}).version);
  EXPECT_TRUE(parse({}).files.empty());
}

// Each case must throw with exactly this text. "--connectX" shows that a longer word is not read
// as "--connect" followed by a value. A value missing at the end and an empty value after "=" get
// different messages.
TEST(AtelierCommandLine, RefusesWhatItCannotUnderstand) {
  struct Case {
    std::vector<std::string_view> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--bogus"}, "option inconnue « --bogus »"},
      {{"-x", "A.bas"}, "option inconnue « -x »"},
      {{"--connect"}, "--connect attend une valeur"},
      {{"--connect="}, "--connect attend une valeur non vide"},
      {{"--connectX"}, "option inconnue « --connectX »"},
      {{"--screenshot"}, "--screenshot attend une valeur"},
      {{"--screenshot", "a.png", "--screenshot", "b.png"}, "--screenshot est donné deux fois"},
      {{""}, "un nom de FICHIER ne peut pas être vide"},
  };
  for (const Case& c : cases) {
    try {
      parse(c.args);
      // Reached only when parse() returns normally; without it, a command line wrongly accepted
      // would pass unnoticed.
      ADD_FAILURE() << "accepted " << c.message;
    } catch (const CommandLineError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

TEST(AtelierCommandLine, UsageNamesEveryOption) {
  const std::string_view usage = usageText();
  for (std::string_view option :
       {"--connect PROGID", "--screenshot FICHIER", "--help", "--version", "Code de sortie"}) {
    // The usage text is searched for each piece, so its layout and order stay free to change.
    EXPECT_NE(usage.find(option), std::string_view::npos) << option;
  }
}

}  // namespace
}  // namespace atelier
