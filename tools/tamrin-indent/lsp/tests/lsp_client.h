// A language client for the tests: starts the server with its standard streams on pipes, writes
// framed messages, and reads the server's messages on a thread of its own, so that neither side
// waits on the other however large a message is. Whatever the server writes that is not a
// well-framed JSON message is a fault that the next read reports.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "process_runner.h"

namespace lsp_test {

using nlohmann::json;

class LspClient {
public:
  explicit LspClient(const std::vector<std::string>& command = {TAMRIN_INDENT_BINARY, "--lsp"});
  ~LspClient();
  LspClient(const LspClient&) = delete;
  LspClient& operator=(const LspClient&) = delete;

  void sendBytes(std::string_view bytes);
  void sendBody(std::string_view body);
  int request(const std::string& method, const json& params = json::object());
  void notify(const std::string& method, const json& params = json::object());

  // The next message from the server; throws std::runtime_error when none comes in time, the
  // server's output ended, or it wrote something else.
  json next();
  // From now on, messages longer than `bytes` are kept as their text, unparsed, for nextText():
  // a tree of millions of edits would weigh more than the test should.
  void keepLongMessagesAsText(std::size_t bytes);
  std::string nextText();
  // The answer to request `id`; the notifications before it are kept in logged().
  json responseTo(const json& id);
  json call(const std::string& method, const json& params = json::object()) {
    return responseTo(request(method, params));
  }
  // initialize, answered, then initialized; the answer's result.
  json initialize(const json& capabilities = json::object());
  const std::vector<json>& logged() const { return logged_; }

  // Closes the server's input and waits for it to end; its exit status (-1 if signalled).
  int exitStatus();
  // While the server runs: the most memory it has held at once so far (its peak resident set).
  std::size_t peakResidentBytes() const;
  // All that the server wrote on standard error, once it has ended.
  std::string errorOutput();
  // Whether the server wrote nothing on standard output that is still unread.
  bool outputDrained();

private:
  void readOutput();
  void readErrors();

  kt::testing::PipedProcess process_;
  int nextId_ = 1;
  std::thread outputReader_;
  std::thread errorReader_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<json> messages_;
  std::size_t longMessage_ = SIZE_MAX;
  std::deque<std::string> texts_;
  std::string fault_;
  bool outputEnded_ = false;
  std::string errorText_;
  bool errorsEnded_ = false;
  std::vector<json> logged_;
  int status_ = 0;
  bool exited_ = false;
};

// Protocol positions in the text (lines ended by "\n", "\r\n" or "\r") in an encoding: "utf-8",
// "utf-16" or "utf-32"; an independent reading of the rules, for the tests to check against.
std::size_t offsetAt(std::string_view text, const json& position, std::string_view encoding);
json positionAt(std::string_view text, std::size_t offset, std::string_view encoding);
// The text with TextEdit[] applied; throws std::runtime_error for edits that overlap.
std::string applyEdits(std::string_view text, const json& edits, std::string_view encoding);

// Whether every edit stays within one line and replaces only blanks and tabs with blanks and tabs
// at the start or the end of its line.
::testing::AssertionResult onlyLeadingOrTrailingBlanks(std::string_view text, const json& edits,
                                                       std::string_view encoding);

json documentItem(const std::string& uri, const std::string& text);
json documentId(const std::string& uri);

}  // namespace lsp_test
