/*
 * Stands in for the desktop's services with answers and failures queued beforehand, so that code
 * which asks the user or uses the clipboard runs without either. Each service call first goes
 * through failIfAsked, which may throw the failure planned for it, before anything is recorded or
 * changed. The two boxes then log the question and take the next queued answer, or act as if
 * dismissed when none is left. The clipboard is a list of named formats held in memory, with
 * pictures stored as bytes by encode and read back by decode.
 */
#include "forms/scripted_services.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "forms/error.h"

namespace forms {
namespace {

// Indexed by the number of a Call, so the order must follow that enumeration; the assertion in
// fail checks only the count.
constexpr std::string_view s_callNames[] = {
    "inputBox",      "messageBox",       "beep",           "clipboardPicture", "setClipboardPicture",
    "copyClipboard", "restoreClipboard", "twipsPerPixelX", "twipsPerPixelY",
};

// The picture format's bytes: width and height as 32-bit little-endian numbers, then the
// pixels, each 32-bit little-endian, row after row.
void appendWord(std::string& bytes, std::uint32_t word) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((word >> shift) & 0xFF));
}

// Reads from the highest byte down: 01 02 00 00 gives 0x0201, or 513. The unsigned cast keeps
// bytes from 0x80 up from spreading their sign over the word. The caller must make sure that four
// bytes are there.
std::uint32_t wordAt(std::string_view bytes, std::size_t offset) {
  std::uint32_t word = 0;
  for (int i = 3; i >= 0; --i) {
    word = (word << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(i)]);
  }
  return word;
}

std::string encode(const Picture& picture) {
  std::string bytes;
  bytes.reserve(8 + picture.pixels.size() * 4);
  appendWord(bytes, static_cast<std::uint32_t>(picture.width));
  appendWord(bytes, static_cast<std::uint32_t>(picture.height));
  for (std::uint32_t pixel : picture.pixels) appendWord(bytes, pixel);
  return bytes;
}

Picture decode(std::string_view bytes) {
  if (bytes.size() < 8 || (bytes.size() - 8) % 4 != 0)
    throw std::invalid_argument("the clipboard's picture is cut short");
  Picture picture;
  picture.width = static_cast<std::int32_t>(wordAt(bytes, 0));
  picture.height = static_cast<std::int32_t>(wordAt(bytes, 4));
  const std::size_t count = (bytes.size() - 8) / 4;
  // Six pixels with a width of 2 must make 6 / 2 = 3 rows. Dividing the count avoids multiplying
  // two sizes read from the bytes, whose product might overflow.
  if (picture.empty() || count % static_cast<std::size_t>(picture.width) != 0 ||
      count / static_cast<std::size_t>(picture.width) != static_cast<std::size_t>(picture.height)) {
    throw std::invalid_argument("the clipboard's picture does not match its size");
  }
  picture.pixels.resize(count);
  for (std::size_t i = 0; i < count; ++i) picture.pixels[i] = wordAt(bytes, 8 + 4 * i);
  return picture;
}

const std::string* findFormat(const ClipboardCopy& copy, std::string_view format) {
  for (const auto& [name, bytes] : copy.formats) {
    if (name == format) return &bytes;
  }
  return nullptr;
}

}  // namespace

void ScriptedServices::queueInput(std::string text) { inputs_.push_back(std::move(text)); }
void ScriptedServices::queueMessage(std::int32_t answer) { messages_.push_back(answer); }

void ScriptedServices::fail(Call call, int times, std::exception_ptr error) {
  static_assert(std::size(s_callNames) == std::tuple_size_v<decltype(failures_)>, "a name for every call");
  if (!error) {
    error = std::make_exception_ptr(
        std::runtime_error("scripted failure of " + std::string(s_callNames[static_cast<std::size_t>(call)])));
  }
  // A new plan replaces the old one for the same call; counts do not add up.
  failures_[static_cast<std::size_t>(call)] = PlannedFailure{times, std::move(error)};
}

void ScriptedServices::heal(Call call) noexcept { failures_[static_cast<std::size_t>(call)] = PlannedFailure{}; }

void ScriptedServices::failIfAsked(Call call) {
  PlannedFailure& failure = failures_[static_cast<std::size_t>(call)];
  if (failure.remaining == 0) return;
  // Copied first, because the last planned failure clears the stored one before the throw.
  const std::exception_ptr error = failure.error;
  // A negative count is never lowered, so that failure repeats until heal or another fail.
  if (failure.remaining > 0 && --failure.remaining == 0) failure.error = nullptr;
  std::rethrow_exception(error);
}

std::string ScriptedServices::inputBox(std::string_view prompt, std::string_view title, std::string_view defaultText) {
  failIfAsked(Call::InputBox);
  questions_.push_back({Question::Box::Input, std::string(prompt), std::string(title), std::string(defaultText), 0});
  if (inputs_.empty()) return {};
  std::string answer = std::move(inputs_.front());
  inputs_.pop_front();
  return answer;
}

std::int32_t ScriptedServices::messageBox(std::string_view prompt, std::int32_t style, std::string_view title) {
  failIfAsked(Call::MessageBox);
  // Checked before the question is logged, so a refused style leaves no question and uses up no
  // answer.
  const MessageStyle parts = messageStyle(style);
  questions_.push_back({Question::Box::Message, std::string(prompt), std::string(title), {}, style});
  if (messages_.empty()) return parts.dismissed;
  const std::int32_t answer = messages_.front();
  messages_.pop_front();
  if (std::find(parts.buttons.begin(), parts.buttons.end(), answer) == parts.buttons.end()) {
    throw std::invalid_argument("the scripted answer " + std::to_string(answer) + " is no button of style " +
                                std::to_string(style));
  }
  return answer;
}

void ScriptedServices::beep() {
  failIfAsked(Call::Beep);
  ++beeps_;
}

std::optional<Picture> ScriptedServices::clipboardPicture() {
  failIfAsked(Call::ClipboardPicture);
  const std::string* bytes = findFormat(clipboard_, pictureFormat);
  if (!bytes) return std::nullopt;
  return decode(*bytes);
}

void ScriptedServices::setClipboardPicture(const Picture& picture) {
  failIfAsked(Call::SetClipboardPicture);
  if (!picture.wellFormed()) throw Error(ErrorKind::InvalidArgument, "image");
  clipboard_.formats = {{std::string(pictureFormat), encode(picture)}};
}

ClipboardCopy ScriptedServices::copyClipboard() {
  failIfAsked(Call::CopyClipboard);
  return clipboard_;
}

void ScriptedServices::restoreClipboard(const ClipboardCopy& copy) {
  failIfAsked(Call::RestoreClipboard);
  // Decoded only for its exceptions: a damaged picture is refused while the old clipboard is still
  // whole.
  if (const std::string* bytes = findFormat(copy, pictureFormat)) decode(*bytes);
  clipboard_ = copy;
}

float ScriptedServices::twipsPerPixelX() {
  failIfAsked(Call::TwipsPerPixelX);
  return twipsX_;
}

float ScriptedServices::twipsPerPixelY() {
  failIfAsked(Call::TwipsPerPixelY);
  return twipsY_;
}

}  // namespace forms
