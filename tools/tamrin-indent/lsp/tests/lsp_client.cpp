/*
 * Runs a server as a child process and turns its output pipe into queues that a test reads in
 * order. A reader thread cuts the byte stream into messages and puts them in messages_ or texts_,
 * another collects standard error, and both share their results with the test's thread under
 * mutex_, signalled through arrived_. Calls such as next() sleep on that condition until there is
 * a message, a fault or the end of output. The rest is position arithmetic: text is cut into
 * lines, lines are decoded into code points, and these are counted in the units of the chosen
 * encoding to apply or check edits.
 */
#include "lsp_client.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <fstream>
#include <stdexcept>

namespace lsp_test {
namespace {

// Long enough for a 64 MiB document under the sanitizers.
constexpr auto kTimeout = std::chrono::seconds(180);

// The length counts the bytes of the body, not its characters: "{}" becomes "Content-Length: 2", a
// blank line and the two bytes.
std::string frame(std::string_view body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

// A server that has ended must fail a write, not end the test program. Set before the server
// starts, which inherits it, as every server of the tests has.
const std::vector<std::string>& ignoringBrokenPipes(const std::vector<std::string>& command) {
  ::signal(SIGPIPE, SIG_IGN);
  // Handing the argument back lets the call stand in the constructor's initializer for process_,
  // ahead of the server's start.
  return command;
}

}  // namespace

LspClient::LspClient(const std::vector<std::string>& command)
    : process_(ignoringBrokenPipes(command), kt::testing::PipedProcess::Errors::Piped) {
  // The threads start in the body, once every member is constructed: mutex_ and arrived_, which
  // they use, are declared after the thread members.
  outputReader_ = std::thread([this] { readOutput(); });
  errorReader_ = std::thread([this] { readErrors(); });
}

LspClient::~LspClient() {
  // The readers leave their loops only when read() reports an end or an error, so a server still
  // running is killed before the joins, which could otherwise wait forever.
  if (!exited_) {
    process_.kill();
    exited_ = true;
  }
  outputReader_.join();
  errorReader_.join();
}

void LspClient::readOutput() {
  // Bytes not yet made into a message stay here between reads, since one read may bring part of a
  // message or several of them. Only this thread touches it, so it needs no lock.
  std::string pending;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(process_.output(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(got));
    // Every whole message in what has come, parsed as the protocol frames it.
    for (;;) {
      constexpr std::string_view kPrefix = "Content-Length: ";
      const std::size_t headerEnd = pending.find("\r\n\r\n");
      if (headerEnd == std::string::npos) {
        // With no full header yet, the start is judged only once it is as long as the prefix;
        // fewer bytes may still grow into it.
        if (pending.size() >= kPrefix.size() && !pending.starts_with(kPrefix)) {
          std::lock_guard lock(mutex_);
          fault_ = "the server wrote something other than a message: " + pending.substr(0, 200);
          arrived_.notify_all();
        }
        break;
      }
      std::size_t length = 0;
      const char* digits = pending.data() + kPrefix.size();
      const auto [end, error] = std::from_chars(digits, pending.data() + headerEnd, length);
      // The number must fill the header up to the blank line, so a second header field after the
      // length counts as a fault too.
      if (!pending.starts_with(kPrefix) || error != std::errc{} || end != pending.data() + headerEnd) {
        std::lock_guard lock(mutex_);
        fault_ = "the server wrote a bad header: " + pending.substr(0, headerEnd);
        arrived_.notify_all();
        break;
      }
      // The 4 is the "\r\n\r\n" after the header. For a body "{}", headerEnd is 17 and the message
      // is whole at 17 + 4 + 2 = 23 bytes; with fewer, the outer loop reads on.
      if (pending.size() < headerEnd + 4 + length) break;
      if (length > longMessage_) {
        std::string text = pending.substr(headerEnd + 4, length);
        pending.erase(0, headerEnd + 4 + length);
        std::lock_guard lock(mutex_);
        texts_.push_back(std::move(text));
        arrived_.notify_all();
        continue;
      }
      json message;
      try {
        message = json::parse(pending.substr(headerEnd + 4, length));
      } catch (const json::exception& e) {
        std::lock_guard lock(mutex_);
        // The message stays null after a failed parse, so nothing is queued below, but its bytes
        // are still dropped and waiting callers are woken to see the fault.
        fault_ = std::string("the server wrote a message that is not JSON: ") + e.what();
      }
      pending.erase(0, headerEnd + 4 + length);
      std::lock_guard lock(mutex_);
      if (!message.is_null()) messages_.push_back(std::move(message));
      arrived_.notify_all();
    }
  }
  std::lock_guard lock(mutex_);
  // Leftover bytes are a message cut short, unless a fault is already noted: that one came first
  // and tells more.
  if (!pending.empty() && fault_.empty())
    fault_ = "the server's output ended inside a message: " + pending.substr(0, 200);
  outputEnded_ = true;
  arrived_.notify_all();
}

// Waiters are notified only at the end, as errorOutput() waits for errorsEnded_ and not for single
// pieces of text.
void LspClient::readErrors() {
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(process_.errors(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    std::lock_guard lock(mutex_);
    errorText_.append(buffer, static_cast<std::size_t>(got));
  }
  std::lock_guard lock(mutex_);
  errorsEnded_ = true;
  arrived_.notify_all();
}

// Adds no frame, so a test can send a header whose body never comes in full.
void LspClient::sendBytes(std::string_view bytes) { process_.write(bytes); }

void LspClient::sendBody(std::string_view body) { sendBytes(frame(body)); }

// Returns without waiting; the id is what responseTo() needs to match the answer. Ids count up
// from 1 for each client.
int LspClient::request(const std::string& method, const json& params) {
  const int id = nextId_++;
  sendBody(json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}}.dump());
  return id;
}

void LspClient::notify(const std::string& method, const json& params) {
  sendBody(json{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}}.dump());
}

json LspClient::next() {
  std::unique_lock lock(mutex_);
  if (!arrived_.wait_for(lock, kTimeout, [this] { return !messages_.empty() || !fault_.empty() || outputEnded_; })) {
    throw std::runtime_error("no message from the server in time");
  }
  // A fault is never cleared and goes before queued messages, so once one is noted every later
  // call throws it, even if good messages came earlier.
  if (!fault_.empty()) throw std::runtime_error(fault_);
  if (messages_.empty()) throw std::runtime_error("the server's output ended");
  json message = std::move(messages_.front());
  messages_.pop_front();
  return message;
}

// A message of exactly `bytes` is still parsed; only longer ones go to texts_.
void LspClient::keepLongMessagesAsText(std::size_t bytes) {
  std::lock_guard lock(mutex_);
  longMessage_ = bytes;
}

std::string LspClient::nextText() {
  std::unique_lock lock(mutex_);
  // A short message ends the wait as well: an error answer in place of the long one then fails the
  // test at once, not after the full timeout.
  if (!arrived_.wait_for(lock, kTimeout,
                         [this] { return !texts_.empty() || !messages_.empty() || !fault_.empty() || outputEnded_; })) {
    throw std::runtime_error("no long message from the server in time");
  }
  if (!fault_.empty()) throw std::runtime_error(fault_);
  if (texts_.empty() && !messages_.empty())
    throw std::runtime_error("a short message came: " + messages_.front().dump());
  if (texts_.empty()) throw std::runtime_error("the server's output ended");
  std::string text = std::move(texts_.front());
  texts_.pop_front();
  return text;
}

// Messages without an id are set aside in logged_ in the order they came. The first one with an id
// must be the answer, so requests are to be awaited in the order the server answers them.
json LspClient::responseTo(const json& id) {
  for (;;) {
    json message = next();
    if (!message.contains("id")) {
      logged_.push_back(std::move(message));
      continue;
    }
    if (message["id"] != id) throw std::runtime_error("an answer to another request: " + message.dump());
    return message;
  }
}

json LspClient::initialize(const json& capabilities) {
  const json answer =
      call("initialize", {{"processId", nullptr}, {"rootUri", nullptr}, {"capabilities", capabilities}});
  if (!answer.contains("result")) throw std::runtime_error("initialize failed: " + answer.dump());
  notify("initialized");
  return answer["result"];
}

// Later calls return the stored status. exited_ is set only after the wait returns, so if that
// throws, the destructor still kills the server.
int LspClient::exitStatus() {
  if (exited_) return status_;
  process_.closeInput();
  status_ = process_.wait(kTimeout);
  exited_ = true;
  return status_;
}

std::size_t LspClient::peakResidentBytes() const {
  // The high-water mark of the server's own memory since it started this program; the rusage of
  // a child would count the memory of the test program it was spawned from too.
  std::ifstream status("/proc/" + std::to_string(process_.pid()) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // stoul skips the blanks after the six characters of the name and stops before the unit:
    // "VmHWM:  2048 kB" gives 2048 * 1024 = 2097152.
    if (line.starts_with("VmHWM:")) return std::stoul(line.substr(6)) * 1024;  // counted in kB
  }
  throw std::runtime_error("the server's peak memory cannot be read");
}

// The exit alone is not enough: the last bytes may still be in the pipe, so this also waits until
// the reader has met its end.
std::string LspClient::errorOutput() {
  exitStatus();
  std::unique_lock lock(mutex_);
  arrived_.wait_for(lock, kTimeout, [this] { return errorsEnded_; });
  return errorText_;
}

// Only after the reader has seen the end of output can an empty queue mean that nothing more will
// come.
bool LspClient::outputDrained() {
  exitStatus();
  std::unique_lock lock(mutex_);
  arrived_.wait_for(lock, kTimeout, [this] { return outputEnded_; });
  return outputEnded_ && messages_.empty() && fault_.empty();
}

namespace {

// The code points of UTF-8 text, each with the offset it starts at.
struct Character {
  std::size_t offset;
  char32_t value;
};

std::vector<Character> decode(std::string_view text) {
  std::vector<Character> characters;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 2, 3 or 4 bytes. For C3 A9, C3 &
    // 1F is 3, and (3 << 6) | 29 gives E9, all in hexadecimal.
    char32_t value = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length; ++k) value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    characters.push_back({i, value});
    i += length;
  }
  return characters;
}

// Units one code point takes: U+20AC is 3 in utf-8 and 1 in utf-16, U+1F600 is 4 and 2. Any other
// encoding name counts code points, as utf-32 does.
std::size_t width(char32_t value, std::string_view encoding) {
  if (encoding == "utf-8") return value < 0x80 ? 1 : value < 0x800 ? 2 : value < 0x10000 ? 3 : 4;
  if (encoding == "utf-16") return value < 0x10000 ? 1 : 2;
  return 1;
}

// [begin, end) of each line's text, without its line end.
using LineTable = std::vector<std::pair<std::size_t, std::size_t>>;

// There is always at least one line, and a final line end is followed by an empty one: "a\r\nb\n"
// gives [0, 1), [3, 4) and [5, 5).
LineTable lines(std::string_view text) {
  LineTable result;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    result.emplace_back(begin, i);
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    begin = i + 1;
  }
  result.emplace_back(begin, text.size());
  return result;
}

// A line past the last gives the end of the text, a character past the line's end gives that end,
// without the line break. A position inside a character falls back to its start: in utf-16,
// character 1 of a line starting with U+1F600 gives offset 0 of the line.
std::size_t offsetIn(std::string_view text, const LineTable& all, const json& position, std::string_view encoding) {
  const auto line = position.at("line").get<std::size_t>();
  if (line >= all.size()) return text.size();
  const auto [begin, end] = all[line];
  std::size_t units = 0;
  const auto wanted = position.at("character").get<std::size_t>();
  for (const Character& c : decode(text.substr(begin, end - begin))) {
    units += width(c.value, encoding);
    if (units > wanted) return begin + c.offset;
  }
  return end;
}

}  // namespace

std::size_t offsetAt(std::string_view text, const json& position, std::string_view encoding) {
  return offsetIn(text, lines(text), position, encoding);
}

json positionAt(std::string_view text, std::size_t offset, std::string_view encoding) {
  const auto all = lines(text);
  // The line is the last one that starts at or before the offset.
  std::size_t line = 0;
  while (line + 1 < all.size() && all[line + 1].first <= offset) ++line;
  std::size_t units = 0;
  for (const Character& c : decode(text.substr(all[line].first, offset - all[line].first))) {
    units += width(c.value, encoding);
  }
  return {{"line", line}, {"character", units}};
}

std::string applyEdits(std::string_view text, const json& edits, std::string_view encoding) {
  struct Edit {
    std::size_t begin;
    std::size_t end;
    std::string text;
  };
  const LineTable all = lines(text);
  std::vector<Edit> sorted;
  for (const json& edit : edits) {
    sorted.push_back({offsetIn(text, all, edit.at("range").at("start"), encoding),
                      offsetIn(text, all, edit.at("range").at("end"), encoding),
                      edit.at("newText").get<std::string>()});
  }
  // Offsets all refer to the original text, so edits may come in any order. The stable sort keeps
  // insertions at one place in the order of the array.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
  std::string result;
  std::size_t done = 0;
  for (const Edit& edit : sorted) {
    // An edit may begin where the one before ended, but not earlier. With done at 4, a begin of 4
    // passes and 3 throws.
    if (edit.begin < done || edit.end < edit.begin) throw std::runtime_error("edits overlap: " + edits.dump());
    result.append(text.substr(done, edit.begin - done));
    result += edit.text;
    done = edit.end;
  }
  result.append(text.substr(done));
  return result;
}

::testing::AssertionResult onlyLeadingOrTrailingBlanks(std::string_view text, const json& edits,
                                                       std::string_view encoding) {
  const LineTable all = lines(text);
  const auto blanks = [](std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; };
  for (const json& edit : edits) {
    const json& range = edit.at("range");
    if (range["start"]["line"] != range["end"]["line"]) return ::testing::AssertionFailure() << "spans lines: " << edit;
    auto [lineBegin, lineEnd] = all.at(range["start"]["line"].get<std::size_t>());
    // A byte order mark is the file's, not its first line's.
    if (lineBegin == 0 && text.starts_with("\xEF\xBB\xBF")) lineBegin = 3;
    const std::size_t begin = offsetIn(text, all, range["start"], encoding);
    const std::size_t end = offsetIn(text, all, range["end"], encoding);
    // Leading means all is blank from the line's start to the edit's end, trailing all from the
    // edit's start to the line's end. An insertion at either edge passes, as the run on that side
    // is empty.
    const bool leading = blanks(text.substr(lineBegin, end - lineBegin));
    const bool trailing = blanks(text.substr(begin, lineEnd - begin));
    if (!blanks(edit["newText"].get<std::string>()) || !(leading || trailing)) {
      return ::testing::AssertionFailure() << "not a run of blanks at an end of its line: " << edit;
    }
  }
  return ::testing::AssertionSuccess();
}

json documentItem(const std::string& uri, const std::string& text) {
  return {{"textDocument", {{"uri", uri}, {"languageId", "vb"}, {"version", 1}, {"text", text}}}};
}

json documentId(const std::string& uri) { return {{"textDocument", {{"uri", uri}}}}; }

}  // namespace lsp_test
