// Services for tests: input and message boxes answer from queues and record every question in
// order, beeps are counted, the clipboard is a list of formats in memory, the metrics are
// settable, and any call can be made to fail on demand so that callers can test their handling.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "forms/export.h"
#include "forms/services.h"

namespace forms {

class FORMS_API ScriptedServices final : public Services {
public:
  // The format under which the in-memory clipboard holds a picture.
  static constexpr std::string_view pictureFormat = "application/x-forms-picture";

  struct Question {
    enum class Box : std::uint8_t { Input, Message };
    Box box = Box::Input;
    std::string prompt;
    std::string title;
    std::string defaultText;  // input boxes
    std::int32_t style = 0;   // message boxes
    friend bool operator==(const Question&, const Question&) = default;
  };

  enum class Call : std::uint8_t {
    InputBox,
    MessageBox,
    Beep,
    ClipboardPicture,
    SetClipboardPicture,
    CopyClipboard,
    RestoreClipboard,
    TwipsPerPixelX,
    TwipsPerPixelY,
  };
  static constexpr int always = -1;

  // The answers of the next boxes, in order. With none queued, an input box answers an empty
  // text and a message box MessageStyle::dismissed, as when the user closes them.
  void queueInput(std::string text);
  // Throws std::invalid_argument, when the box is asked, if its style has no such button.
  void queueMessage(std::int32_t answer);
  std::size_t pendingInputs() const noexcept { return inputs_.size(); }
  std::size_t pendingMessages() const noexcept { return messages_.size(); }
  const std::vector<Question>& questions() const noexcept { return questions_; }

  int beeps() const noexcept { return beeps_; }

  // The clipboard's formats, to fill or inspect directly (no failure applies).
  ClipboardCopy& clipboard() noexcept { return clipboard_; }

  void setTwipsPerPixel(float x, float y) noexcept {
    twipsX_ = x;
    twipsY_ = y;
  }

  // The next `times` calls of `call` (all of them with `always`) throw `error`, by default a
  // std::runtime_error naming the call, and do nothing else: nothing is recorded or consumed.
  void fail(Call call, int times = always, std::exception_ptr error = nullptr);
  void heal(Call call) noexcept;

  std::string inputBox(std::string_view prompt, std::string_view title, std::string_view defaultText) override;
  std::int32_t messageBox(std::string_view prompt, std::int32_t style, std::string_view title) override;
  void beep() override;
  std::optional<Picture> clipboardPicture() override;
  void setClipboardPicture(const Picture& picture) override;
  ClipboardCopy copyClipboard() override;
  void restoreClipboard(const ClipboardCopy& copy) override;
  float twipsPerPixelX() override;
  float twipsPerPixelY() override;

private:
  struct PlannedFailure {
    int remaining = 0;
    std::exception_ptr error;
  };
  void failIfAsked(Call call);

  std::deque<std::string> inputs_;
  std::deque<std::int32_t> messages_;
  std::vector<Question> questions_;
  int beeps_ = 0;
  ClipboardCopy clipboard_;
  float twipsX_ = 15.0f;
  float twipsY_ = 15.0f;
  std::array<PlannedFailure, static_cast<std::size_t>(Call::TwipsPerPixelY) + 1> failures_{};
};

}  // namespace forms
