// The server's memory: a body's room grows with the bytes that came, not with what its header
// claims, and a formatting answer of millions of edits is written as its edits are found, never
// held whole, and the run over a document at the size limit takes a few bytes a line, so that
// the server stays within 300 MB and six times the size of the didOpen body.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lsp_client.h"
#include "open_documents.h"
#include "reindent_module.h"

namespace lsp_test {
namespace {

#ifdef KT_SANITIZED_BUILD
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr std::size_t kMiB = std::size_t{1} << 20;
// Under the sanitizers, whose memory is their own, the bound is not checked, and a smaller text
// still gives an answer far beyond what the server gathers before writing.
constexpr std::size_t kDocument = kSanitized ? kMiB : 8 * kMiB;
constexpr const char* kUri = "file:///Blanks.bas";

std::size_t bound(std::size_t openBody) { return 300'000'000 + 6 * openBody; }

// The text that a formatting answer's edits make of an ASCII text with "\n" line ends, applied as
// the parser meets them, each edit dropped once applied.
class StreamedEdits {
public:
  explicit StreamedEdits(const std::string& text) : text_(text) {
    starts_.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') starts_.push_back(i + 1);
    }
  }

  // Parses the answer; its result is left an empty array.
  json parse(const std::string& answer) {
    return json::parse(answer, [this](int depth, json::parse_event_t event, json& parsed) {
      if (depth != 2 || event != json::parse_event_t::object_end) return true;
      apply(parsed);
      return false;
    });
  }

  std::string rebuilt() const { return result_ + text_.substr(done_); }
  std::size_t count() const { return count_; }

private:
  std::size_t offset(const json& position) const {
    return starts_.at(position.at("line").get<std::size_t>()) + position.at("character").get<std::size_t>();
  }
  void apply(const json& edit) {
    const std::size_t begin = offset(edit.at("range").at("start"));
    const std::size_t end = offset(edit.at("range").at("end"));
    if (begin < done_ || end < begin) throw std::runtime_error("edits out of order: " + edit.dump());
    result_.append(text_, done_, begin - done_);
    result_ += edit.at("newText").get<std::string>();
    done_ = end;
    ++count_;
  }

  const std::string& text_;
  std::vector<std::size_t> starts_;
  std::string result_;
  std::size_t done_ = 0;
  std::size_t count_ = 0;
};

TEST(LanguageServerMemory, AnswerOfMillionsOfEditsIsWholeWithinTheBound) {
  // One-blank lines, the most edits for the fewest bytes: each one's blank becomes the tab of
  // the procedure around it, an edit of some 50 bytes for two; a nested block first puts in
  // longer runs of tabs, written as escapes.
  std::string text = "Public Sub A()\n";
  for (int level = 0; level < 200; ++level) text += "If a Then\n";
  for (int level = 0; level < 200; ++level) text += "End If\n";
  while (text.size() < kDocument - 8) text += " \n";
  text += "End Sub\n";
  const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  const std::size_t openBody =
      json{{"jsonrpc", "2.0"}, {"method", "textDocument/didOpen"}, {"params", documentItem(kUri, text)}}.dump().size();

  LspClient client;
  client.initialize();
  client.keepLongMessagesAsText(kMiB);
  client.notify("textDocument/didOpen", documentItem(kUri, text));
  const int id = client.request("textDocument/formatting", documentId(kUri));
  const std::string answer = client.nextText();
  EXPECT_GT(answer.size(), 40 * kDocument);  // beyond what the server gathers before writing

  StreamedEdits edits(text);
  const json message = edits.parse(answer);
  EXPECT_EQ(message["id"], id);
  EXPECT_EQ(message["result"], json::array());
  EXPECT_EQ(edits.rebuilt(), tamrin::cli::reindentModule(text));
  EXPECT_EQ(edits.count(), lines - 2);  // every line but the procedure's first and last

  EXPECT_EQ(client.call("shutdown")["result"], nullptr);
  if (!kSanitized) {
    EXPECT_LE(client.peakResidentBytes(), bound(openBody));
  }
  client.notify("exit");
  EXPECT_EQ(client.exitStatus(), 0);
}

TEST(LanguageServerMemory, ModuleOfTheMostLinesAtTheLimitIsFormattedWithinTheBound) {
  // Empty lines, the most lines for the fewest bytes: 67 million, each of them a code line of the
  // run, which has nothing to change.
  if (kSanitized) GTEST_SKIP() << "the bound is not checked under the sanitizers";
  const std::string text(tamrin::lsp::kMaxDocumentBytes, '\n');
  const json open = documentItem(kUri, text);
  const std::size_t openBody =
      json{{"jsonrpc", "2.0"}, {"method", "textDocument/didOpen"}, {"params", open}}.dump().size();

  LspClient client;
  client.initialize();
  client.notify("textDocument/didOpen", open);
  EXPECT_EQ(client.call("textDocument/formatting", documentId(kUri))["result"], json::array());
  EXPECT_EQ(client.call("shutdown")["result"], nullptr);
  EXPECT_LE(client.peakResidentBytes(), bound(openBody));
  client.notify("exit");
  EXPECT_EQ(client.exitStatus(), 0);
}

TEST(LanguageServerMemory, BodyTakesRoomForTheBytesThatCameOnly) {
  LspClient client;
  client.initialize();
  // 4 MiB of the 400 MB claimed: once the pipe has taken them, the server has read all but the
  // pipe's 64 KiB, and waits for the rest.
  client.sendBytes("Content-Length: 400000000\r\n\r\n{\"jsonrpc\": \"2.0\", ");
  client.sendBytes(std::string(4 * kMiB, ' '));
  if (!kSanitized) {
    EXPECT_LT(client.peakResidentBytes(), std::size_t{100} * 1000 * 1000);
  }
  EXPECT_EQ(client.exitStatus(), 1);
  EXPECT_NE(client.errorOutput().find("the input ended inside a message"), std::string::npos);
}

}  // namespace
}  // namespace lsp_test
