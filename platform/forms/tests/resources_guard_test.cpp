// Bitmap resources by number, the forms error, and the guard that shows what an event handler
// lets escape.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "automation/status.h"
#include "forms/bitmap_resources.h"
#include "forms/error.h"
#include "forms/event_guard.h"
#include "scripted_fixture.h"

namespace {

const forms::BitmapResources& resources() {
  // Each letter is one pixel and each string one row from the top. The dot is an ordinary palette
  // letter, here a grey, and does not mean transparent. Colours are given without alpha.
  static const forms::BitmapResources r({
      {101, {{'.', 0xC0C0C0}, {'k', 0x000000}, {'r', 0xFF0000}}, {"..k", ".kr", "krr", "r.."}},
      {7, {{'w', 0xFFFFFF}}, {"w"}},
  });
  return r;
}

class EventGuardShown : public ::testing::Test {
protected:
  // Google Test builds a new fixture for each test, so recorded questions and forced failures do
  // not carry over. The reference below is initialised from this member, which therefore has to be
  // declared first.
  forms_test::WithScriptedServices scripted_;
  forms::ScriptedServices& services_ = scripted_.services;
};

}  // namespace

TEST(BitmapResources, RowsOfLettersArePaintedWithTheirOpaqueColours) {
  const forms::Picture& p = resources().picture(101);
  EXPECT_EQ(p.width, 3);
  EXPECT_EQ(p.height, 4);
  constexpr std::uint32_t g = 0xFFC0C0C0, k = 0xFF000000, r = 0xFFFF0000;
  // Pixels run left to right, then row by row: "..k" gives g, g, k. Each colour gains a full
  // alpha, so 0xC0C0C0 becomes 0xFFC0C0C0.
  EXPECT_EQ(p.pixels, (std::vector<std::uint32_t>{g, g, k, g, k, r, k, r, r, r, g, g}));
  EXPECT_EQ(resources().picture(7).pixels, std::vector<std::uint32_t>{0xFFFFFFFF});
  EXPECT_TRUE(resources().contains(7));
  EXPECT_FALSE(resources().contains(102));
}

TEST(BitmapResources, AMissingNumberFailsWithTheResourceError) {
  try {
    resources().picture(102);
    FAIL() << "no error";
  } catch (const forms::Error& e) {
    EXPECT_EQ(e.kind(), forms::ErrorKind::ResourceNotFound);
    EXPECT_EQ(e.number(), 326);
    EXPECT_STREQ(e.what(), "Ressource introuvable : bitmap 102");
  }
}

TEST(BitmapResources, FaultyDefinitionsAreRefusedByName) {
  struct Case {
    std::vector<forms::BitmapDefinition> definitions;
    const char* message;
  };
  // Rows are counted from zero in the messages, so {"aa", "a"} fails at row 1. A single empty row
  // counts as no pixels, just like no rows at all.
  const Case cases[] = {
      {{{5, {{'a', 1}}, {}}}, "bitmap 5: no pixels"},
      {{{5, {{'a', 1}}, {""}}}, "bitmap 5: no pixels"},
      {{{5, {{'a', 1}}, {"aa", "a"}}}, "bitmap 5: row 1 is not as long as the first"},
      {{{5, {{'a', 1}}, {"ab"}}}, "bitmap 5: the letter 'b' is not in the palette"},
      {{{5, {{'a', 1}, {'a', 2}}, {"a"}}}, "bitmap 5: the letter 'a' is given twice in the palette"},
      {{{5, {{'a', 1}}, {"a"}}, {5, {{'a', 1}}, {"a"}}}, "bitmap 5: the number is given twice"},
  };
  for (const Case& c : cases) {
    try {
      forms::BitmapResources r(c.definitions);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(FormsError, CarriesThePlatformNumberAndTheFixedTextToAutomationClients) {
  // guarded turns the exception into a status, so the client gets a code and a text and nothing is
  // thrown past the call.
  const automation::Status s = automation::guarded([] { throw forms::Error(forms::ErrorKind::InvalidArgument); });
  EXPECT_EQ(s.code(), static_cast<automation::Code>(0x80030005));
  EXPECT_EQ(s.description(), "Argument ou appel de procédure incorrect");
  EXPECT_EQ(forms::description(forms::ErrorKind::InvalidPropertyIndex), "Index de tableau de propriété incorrect");
  EXPECT_EQ(forms::number(forms::ErrorKind::InvalidPropertyIndex), 381);
}

TEST(EventGuard, TheMessageNamesTheNumberAndTheDescription) {
  struct Case {
    std::exception_ptr error;
    std::string text;
  };
  // A forms error shows its number in decimal, an automation error its code in hexadecimal, and
  // bad_alloc a fixed number and text. Other standard exceptions have no number and show only
  // what(); a thrown value such as 42 gets a fixed text.
  const Case cases[] = {
      {std::make_exception_ptr(forms::Error(forms::ErrorKind::InvalidArgument)),
       "Erreur d'exécution '5' :\r\rArgument ou appel de procédure incorrect"},
      {std::make_exception_ptr(automation::Error(automation::code::wrongThread, "wrong thread")),
       "Erreur d'exécution '0x80010007' :\r\rwrong thread"},
      {std::make_exception_ptr(std::bad_alloc()), "Erreur d'exécution '7' :\r\rMémoire insuffisante"},
      {std::make_exception_ptr(std::runtime_error("lost")), "Erreur d'exécution :\r\rlost"},
      {std::make_exception_ptr(42), "Erreur d'exécution :\r\rException inconnue"},
  };
  for (const Case& c : cases) EXPECT_EQ(forms::eventErrorText(c.error), c.text);
}

TEST_F(EventGuardShown, AnEscapingExceptionIsShownInOneCriticalBoxAndTheProgramGoesOn) {
  int ran = 0;
  forms::guardEvent([&] {
    ++ran;
    throw forms::Error(forms::ErrorKind::InvalidPropertyIndex);
  });
  // A second event runs after the first has thrown. It brings ran to 2 and adds no box, so one
  // question in all is expected.
  forms::guardEvent([&] { ++ran; });
  EXPECT_EQ(ran, 2);
  ASSERT_EQ(services_.questions().size(), 1u);
  const auto& q = services_.questions()[0];
  EXPECT_EQ(q.box, forms::ScriptedServices::Question::Box::Message);
  EXPECT_EQ(q.style, forms::style::okOnly | forms::style::critical);
  // The title is left empty; the Qt message box shows the application's name in that case.
  EXPECT_EQ(q.title, "");
  EXPECT_EQ(q.prompt, "Erreur d'exécution '381' :\r\rIndex de tableau de propriété incorrect");
}

TEST_F(EventGuardShown, WithoutABoxTheMessageGoesToTheErrorStream) {
  // Without a count the failure lasts for every later call, so the guard cannot show its box and
  // has to fall back. The text keeps its carriage returns and gains a final line feed.
  services_.fail(forms::ScriptedServices::Call::MessageBox);
  ::testing::internal::CaptureStderr();
  forms::guardEvent([] { throw std::runtime_error("nowhere to show"); });
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Erreur d'exécution :\r\rnowhere to show\n");

  // With no services installed the guard must reach the same fallback. The fixture's destructor
  // puts the earlier services back, so this does not affect later tests.
  forms::installServices(nullptr);
  ::testing::internal::CaptureStderr();
  forms::guardEvent([] { throw std::runtime_error("no services"); });
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Erreur d'exécution :\r\rno services\n");
}
