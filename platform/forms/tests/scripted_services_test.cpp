// The scripted services as add-in tests rely on them, and the message-box style numbers that
// both services share.
#include <gtest/gtest.h>

#include <stdexcept>

#include "error_kind_of.h"
#include "forms/error.h"
#include "forms/scripted_services.h"

using forms::Picture;
using forms::ScriptedServices;
using Question = ScriptedServices::Question;
using Call = ScriptedServices::Call;
using forms_test::errorKindOf;

namespace {

Picture picture(std::int32_t width, std::int32_t height, std::uint32_t first) {
  Picture p{width, height, {}};
  // Consecutive values make neighbouring pixels differ, so a shifted or swapped pixel shows up in
  // a comparison: picture(2, 2, 1) holds 1, 2, 3, 4.
  for (std::int32_t i = 0; i < width * height; ++i) p.pixels.push_back(first + static_cast<std::uint32_t>(i));
  return p;
}

}  // namespace

TEST(MessageStyle, ButtonsIconDefaultAndDismissal) {
  using namespace forms::answer;
  namespace st = forms::style;
  struct Case {
    std::int32_t style;
    std::vector<std::int32_t> buttons;
    forms::MessageIcon icon;
    std::size_t defaultButton;
    std::int32_t dismissed;
  };
  // The default button is an index from zero into the list of buttons, so defaultButton3 gives 2.
  // The dismissed value is the answer when the box is closed without a choice. abort is written
  // with its namespace because the C library's function of that name would make the short form
  // ambiguous.
  const Case cases[] = {
      {st::okOnly, {ok}, forms::MessageIcon::None, 0, ok},
      {st::okCancel | st::question, {ok, cancel}, forms::MessageIcon::Question, 0, cancel},
      {st::abortRetryIgnore | st::exclamation,
       {forms::answer::abort, retry, ignore},
       forms::MessageIcon::Exclamation,
       0,
       forms::answer::abort},
      {st::yesNoCancel | st::defaultButton3, {yes, no, cancel}, forms::MessageIcon::None, 2, cancel},
      // Yes and No with the error icon, as the re-indentation asks after a failure.
      {st::yesNo | st::critical, {yes, no}, forms::MessageIcon::Critical, 0, no},
      {st::retryCancel | st::information | st::defaultButton2,
       {retry, cancel},
       forms::MessageIcon::Information,
       1,
       cancel},
  };
  for (const Case& c : cases) {
    const forms::MessageStyle parts = forms::messageStyle(c.style);
    EXPECT_EQ(parts.buttons, c.buttons) << c.style;
    EXPECT_EQ(parts.icon, c.icon) << c.style;
    EXPECT_EQ(parts.defaultButton, c.defaultButton) << c.style;
    EXPECT_EQ(parts.dismissed, c.dismissed) << c.style;
  }
}

TEST(MessageStyle, StylesThatNameNoBoxAreRefused) {
  // Button groups 6 and beyond, an icon bit pattern of none, a default button the box lacks,
  // bits the platform has and we do not, negative numbers.
  for (std::int32_t style : {6, 15, 0x50, 0x70, forms::style::yesNo | forms::style::defaultButton3,
                             forms::style::okOnly | forms::style::defaultButton2, 0x1000, -1}) {
    // A default button is judged together with its group: defaultButton2 is accepted for
    // retry/cancel above, but refused for a lone OK, which has no second button.
    EXPECT_EQ(errorKindOf([&] { forms::messageStyle(style); }), forms::ErrorKind::InvalidArgument) << style;
  }
}

TEST(ScriptedServices, AnswersInOrderAndRecordsEveryQuestion) {
  ScriptedServices s;
  // Inputs and messages are queued and counted apart. Within the inputs the order holds: "12"
  // answers the first box and "" the second.
  s.queueInput("12");
  s.queueMessage(forms::answer::yes);
  s.queueInput("");

  EXPECT_EQ(s.inputBox("Coefficient\r?", "Titre", "15"), "12");
  EXPECT_EQ(s.messageBox("Continuer ?", forms::style::yesNo | forms::style::critical, "Tamrin"), forms::answer::yes);
  EXPECT_EQ(s.inputBox("p", "t", "d"), "");
  // The counts matter because a queued "" looks just like the answer of an empty queue; only zero
  // pending inputs shows that it was used.
  EXPECT_EQ(s.pendingInputs(), 0u);
  EXPECT_EQ(s.pendingMessages(), 0u);

  // Questions of both kinds share one list, in the order asked. The prompt is recorded as passed,
  // carriage return included. An input box has style 0, and a message box has an empty default
  // text.
  const std::vector<Question> expected = {
      {Question::Box::Input, "Coefficient\r?", "Titre", "15", 0},
      {Question::Box::Message, "Continuer ?", "Tamrin", "", forms::style::yesNo | forms::style::critical},
      {Question::Box::Input, "p", "t", "d", 0},
  };
  EXPECT_EQ(s.questions(), expected);
}

TEST(ScriptedServices, AnEmptyQueueAnswersAsClosingTheBox) {
  ScriptedServices s;
  // The default text is not the answer here: an unscripted input box behaves as if it were
  // cancelled, so a test that wants the default has to queue it.
  EXPECT_EQ(s.inputBox("p", "t", "default"), "");
  EXPECT_EQ(s.messageBox("m", forms::style::yesNo, ""), forms::answer::no);
  EXPECT_EQ(s.messageBox("m", forms::style::yesNoCancel, ""), forms::answer::cancel);
  EXPECT_EQ(s.messageBox("m", forms::style::okCancel, ""), forms::answer::cancel);
  EXPECT_EQ(s.messageBox("m", forms::style::okOnly, ""), forms::answer::ok);
  // Boxes answered without a script are recorded too.
  EXPECT_EQ(s.questions().size(), 5u);
}

TEST(ScriptedServices, AnAnswerThatIsNoButtonOfTheBoxIsAScriptError) {
  ScriptedServices s;
  s.queueMessage(forms::answer::yes);
  // The box offers only ok and cancel. The error is a std::invalid_argument and not a
  // forms::Error, so a mistake in the script can be told from an error of the forms runtime.
  EXPECT_THROW(s.messageBox("m", forms::style::okCancel, ""), std::invalid_argument);
  s.queueMessage(forms::answer::ok);
  EXPECT_EQ(errorKindOf([&] { s.messageBox("m", 9, ""); }), forms::ErrorKind::InvalidArgument);
  // One answer is left, not two: the unsuitable yes was taken from the queue by the call that
  // rejected it, while the ok queued after it is still there because the style is checked first.
  EXPECT_EQ(s.pendingMessages(), 1u) << "a refused style consumes no answer";
}

TEST(ScriptedServices, BeepsAndMetrics) {
  ScriptedServices s;
  EXPECT_EQ(s.beeps(), 0);
  s.beep();
  s.beep();
  EXPECT_EQ(s.beeps(), 2);
  // The scripted metrics start at 15 twips per pixel, the value of a screen with 96 dots per inch
  // (1440 / 96), whatever the real screen is.
  EXPECT_EQ(s.twipsPerPixelX(), 15.0f);
  EXPECT_EQ(s.twipsPerPixelY(), 15.0f);
  s.setTwipsPerPixel(12.0f, 7.5f);
  EXPECT_EQ(s.twipsPerPixelX(), 12.0f);
  EXPECT_EQ(s.twipsPerPixelY(), 7.5f);
}

TEST(ScriptedServices, ClipboardPictureReplacesEverythingAndRoundTripsThroughACopy) {
  ScriptedServices s;
  EXPECT_FALSE(s.clipboardPicture());
  EXPECT_TRUE(s.copyClipboard().empty());

  // clipboard() gives direct access to the stored formats, so a test can set up content that the
  // services have no call for.
  s.clipboard().formats = {{"text/plain", "avant"}, {"text/html", "<b>avant</b>"}};
  const forms::ClipboardCopy before = s.copyClipboard();
  EXPECT_FALSE(s.clipboardPicture());

  const Picture face = picture(15, 13, 0xFF102030);
  s.setClipboardPicture(face);
  // Setting a picture drops the text and the HTML as well; one format is left.
  ASSERT_EQ(s.clipboard().formats.size(), 1u);
  EXPECT_EQ(s.clipboard().formats[0].first, ScriptedServices::pictureFormat);
  EXPECT_EQ(s.clipboardPicture(), face);

  const forms::ClipboardCopy withPicture = s.copyClipboard();
  // This copy was taken before the picture was set, so restoring it must bring back both text
  // formats and leave no picture behind.
  s.restoreClipboard(before);
  EXPECT_EQ(s.clipboard().formats, before.formats);
  EXPECT_FALSE(s.clipboardPicture());
  s.restoreClipboard(withPicture);
  EXPECT_EQ(s.clipboardPicture(), face);

  s.restoreClipboard({});
  EXPECT_TRUE(s.clipboard().empty());
}

TEST(ScriptedServices, MalformedPicturesAreRefusedAndChangeNothing) {
  ScriptedServices s;
  const Picture face = picture(2, 2, 1);
  s.setClipboardPicture(face);

  // The bad pictures are a default-constructed one, one with three pixels where 2 x 2 needs four,
  // and one with a negative width.
  for (const Picture& bad : {Picture{}, Picture{2, 2, {1, 2, 3}}, Picture{-1, 3, {}}}) {
    EXPECT_EQ(errorKindOf([&] { s.setClipboardPicture(bad); }), forms::ErrorKind::InvalidArgument);
  }
  forms::ClipboardCopy cut = s.copyClipboard();
  // One byte less makes the data disagree with the size stored in it. The restore must notice this
  // before it replaces anything, which is why the old picture is still expected afterwards.
  cut.formats[0].second.pop_back();
  EXPECT_THROW(s.restoreClipboard(cut), std::invalid_argument);
  EXPECT_EQ(s.clipboardPicture(), face);

  // Writing to the formats directly bypasses the checks made on setting and restoring, so reading
  // the picture has to check the data again.
  s.clipboard().formats[0].second.resize(8);  // a size and no pixels
  EXPECT_THROW(s.clipboardPicture(), std::invalid_argument);
}

TEST(ScriptedServices, CallsFailOnDemandAndDoNothingElse) {
  ScriptedServices s;
  s.queueInput("kept");
  // The count limits the failure to one call. It strikes before the question is recorded and
  // before an answer is taken, so "kept" is still there for the next call.
  s.fail(Call::InputBox, 1);
  EXPECT_THROW(s.inputBox("p", "t", "d"), std::runtime_error);
  EXPECT_TRUE(s.questions().empty());
  EXPECT_EQ(s.inputBox("p", "t", "d"), "kept") << "the failure consumed no answer and lasted one call";

  s.setClipboardPicture(picture(1, 1, 7));
  s.fail(Call::CopyClipboard);
  // The third argument chooses the exception thrown; the calls that give none throw
  // std::runtime_error. The loop calls each function three times to show that the failure does not
  // wear off.
  s.fail(Call::RestoreClipboard, ScriptedServices::always,
         std::make_exception_ptr(forms::Error(forms::ErrorKind::Overflow)));
  for (int i = 0; i < 3; ++i) {
    EXPECT_THROW(s.copyClipboard(), std::runtime_error);
    EXPECT_EQ(errorKindOf([&] { s.restoreClipboard({}); }), forms::ErrorKind::Overflow);
  }
  EXPECT_EQ(s.clipboardPicture(), picture(1, 1, 7)) << "a failed restore leaves the clipboard alone";
  // A failure without a limit lasts until it is healed. The copy and restore that follow must then
  // both succeed.
  s.heal(Call::CopyClipboard);
  s.heal(Call::RestoreClipboard);
  s.restoreClipboard(s.copyClipboard());

  s.fail(Call::Beep, 2);
  EXPECT_THROW(s.beep(), std::runtime_error);
  EXPECT_THROW(s.beep(), std::runtime_error);
  s.beep();
  // Of three beeps the first two failed, and a failed beep is not counted.
  EXPECT_EQ(s.beeps(), 1);

  s.fail(Call::TwipsPerPixelX);
  EXPECT_THROW(s.twipsPerPixelX(), std::runtime_error);
  // Failures are set for each call separately, so the vertical metric still answers.
  EXPECT_EQ(s.twipsPerPixelY(), 15.0f);
}

TEST(ScriptedServices, ItIsTheProcessServicesOnceInstalled) {
  ScriptedServices s;
  // The services are a local object, so the earlier ones must be put back before it is destroyed.
  // installServices returns the pointer it replaces, which the last line uses both to restore and
  // to check that this object was the one installed.
  forms::Services* previous = forms::installServices(&s);
  forms::services().beep();
  EXPECT_EQ(s.beeps(), 1);
  EXPECT_EQ(forms::installServices(previous), &s);
}
