// Documents kept in step with the client's changes: incremental ones in each encoding over text
// beyond ASCII, whole texts, line ends that meet, positions past a line's end, and changes that
// cannot be applied. The server's text shows through formatting: every line of these modules
// has blanks to take at both ends, so edits made on a text that is not the client's do not give
// the command's text from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsp_client.h"
#include "reindent_module.h"

namespace lsp_test {
namespace {

constexpr const char* kUri = "file:///Sync.bas";

json at(std::size_t line, std::size_t character) { return {{"line", line}, {"character", character}}; }

struct Replacement {
  std::string_view find;  // the first occurrence, or "" for an explicit offset
  std::size_t skip;       // bytes into it (or the offset) where the change starts
  std::size_t length;     // bytes replaced
  std::string text;
};

class DocumentSync : public ::testing::TestWithParam<const char*> {
protected:
  void open(const std::string& text) {
    text_ = text;
    client_.initialize({{"general", {{"positionEncodings", {GetParam()}}}}});
    client_.notify("textDocument/didOpen", documentItem(kUri, text_));
  }

  // One didChange of these changes in order, each found in the text as the ones before left it.
  void change(const std::vector<Replacement>& replacements) {
    json changes = json::array();
    for (const Replacement& r : replacements) {
      const std::size_t at = r.find.empty() ? r.skip : text_.find(r.find) + r.skip;
      ASSERT_LE(at + r.length, text_.size());
      changes.push_back(
          {{"range",
            {{"start", positionAt(text_, at, GetParam())}, {"end", positionAt(text_, at + r.length, GetParam())}}},
           {"text", r.text}});
      text_.replace(at, r.length, r.text);
    }
    client_.notify("textDocument/didChange",
                   {{"textDocument", {{"uri", kUri}, {"version", 2}}}, {"contentChanges", changes}});
  }

  // A change given by raw positions, applied here as the protocol reads them.
  void changeAt(const json& start, const json& end, const std::string& text) {
    const std::size_t begin = offsetAt(text_, start, GetParam());
    text_.replace(begin, offsetAt(text_, end, GetParam()) - begin, text);
    client_.notify("textDocument/didChange",
                   {{"textDocument", {{"uri", kUri}}},
                    {"contentChanges", {{{"range", {{"start", start}, {"end", end}}}, {"text", text}}}}});
  }

  ::testing::AssertionResult inStep() {
    const json answer = client_.call("textDocument/formatting", documentId(kUri));
    if (!answer.contains("result")) return ::testing::AssertionFailure() << answer;
    const std::string formatted = applyEdits(text_, answer["result"], GetParam());
    if (formatted != tamrin::cli::reindentModule(text_)) {
      return ::testing::AssertionFailure() << "not in step with " << json(text_) << ":\n" << answer["result"];
    }
    return ::testing::AssertionSuccess();
  }

  LspClient client_;
  std::string text_;
};

TEST_P(DocumentSync, IncrementalChangesBeyondAscii) {
  open(
      "Public Sub D\xC3\xA9"
      "but()  \r\n"
      "  MsgBox \"\xF0\x9F\x98\x80 \xC3\xA9t\xC3\xA9\"  \r\n"  // an emoji, two UTF-16 units
      "  x = \"\xE4\xB8\xAD\xE6\x96\x87\"  \r\n"               // two CJK characters
      "    End Sub  \r\n");
  ASSERT_TRUE(inStep());
  change({{"\xF0\x9F\x98\x80", 4, 0, "\xC3\xA9\xF0\x9F\x8E\x89"}});  // after the emoji
  ASSERT_TRUE(inStep());
  change({{"\xE4\xB8\xAD", 0, 3, ""}});  // one CJK character out
  ASSERT_TRUE(inStep());
  change({{"\xF0\x9F\x98\x80", 0, 4, "\xF0\x9F\x98\x81"}});  // an emoji for another
  ASSERT_TRUE(inStep());
  change({{"t\xC3\xA9\"", 0, 11, "a\"  \r\n  If a Then  \r\n b = 1  \r\n  y"}});  // across a line end, lines more
  ASSERT_TRUE(inStep());
  change({{"()  ", 4, 0, "\r\n   Dim s As String  "},  // at a line's end
          {"b = 1", 0, 0, "  "},                       // where the first left it
          {"If a", 0, 2, "ElseIf"}});
  ASSERT_TRUE(inStep());
  change({{"Dim", 0, 0, "If t Then  \r\n"}, {"y = ", 0, 0, "End If  \r\n  "}, {"", 0, 0, "  "}});
  ASSERT_TRUE(inStep());
}

TEST_P(DocumentSync, PositionsBeyondALineCountAsItsEnd) {
  open("Public Sub A()  \r\n  If a Then  \r\nx = \"\xC3\xA9\xF0\x9F\x98\x80\"  \r\nEnd If  \r\nEnd Sub  \r\n");
  changeAt(at(1, 999), at(1, 1000), " ' fin  ");
  ASSERT_TRUE(inStep());
  changeAt(at(0, 14), at(2, 999), "  \r\nIf b Then");  // from a line's end to another's end
  ASSERT_TRUE(inStep());
  changeAt(at(99, 0), at(99, 5), "  x = 2  ");  // a line beyond the last: the end of the text
  ASSERT_TRUE(inStep());
}

TEST_P(DocumentSync, LineEndsThatMeetBecomeOne) {
  // "\r" alone ends line 0 and "\n" alone line 1; each put beside the other, they end one line.
  open("Public Sub A()  \r  If a Then  \n  x = 1  \r\n  End If  \r\nEnd Sub  \r\n");
  changeAt(at(1, 0), at(1, 0), "\n");
  ASSERT_TRUE(inStep());
  changeAt(at(1, 0), at(1, 2), "");  // on the line after that line end, which is now "If a Then"
  ASSERT_TRUE(inStep());
  changeAt(at(1, 11), at(1, 11), "\r");  // before the "\n" that ends it
  ASSERT_TRUE(inStep());
  changeAt(at(2, 2), at(2, 2), "y = 0  \r");
  ASSERT_TRUE(inStep());
  changeAt(at(0, 16), at(1, 0), "");  // the line end itself taken out
  ASSERT_TRUE(inStep());
}

TEST_P(DocumentSync, WholeTextsClosingAndChangesThatCannotApply) {
  open("Public Sub A()  \r\nx = 1  \r\nEnd Sub  \r\n");
  text_ = "Public Sub B()  \r\n  If a Then  \r\nEnd If  \r\nEnd Sub  \r\n";
  client_.notify("textDocument/didChange",
                 {{"textDocument", {{"uri", kUri}}}, {"contentChanges", {{{"text", text_}}}}});
  ASSERT_TRUE(inStep());

  // A change the server cannot read leaves it without the client's text, until a whole one.
  const json broken[] = {
      {{"range", {{"start", at(0, 0)}, {"end", at(0, 0)}}}},
      {{"range", {{"start", at(1, 0)}, {"end", at(0, 0)}}}, {"text", "x"}},
      {{"range", {{"start", at(0, 0)}}}, {"text", "x"}},
  };
  for (const json& c : broken) {
    client_.notify("textDocument/didChange", {{"textDocument", {{"uri", kUri}}}, {"contentChanges", {c}}});
    const json answer = client_.call("textDocument/formatting", documentId(kUri));
    EXPECT_NE(answer["error"]["message"].get<std::string>().find("is no longer the editor's; reopen it"),
              std::string::npos)
        << answer;
    client_.notify("textDocument/didChange",
                   {{"textDocument", {{"uri", kUri}}}, {"contentChanges", {{{"text", text_}}}}});
    ASSERT_TRUE(inStep());
  }
  EXPECT_EQ(client_.logged().size(), 3u);

  client_.notify("textDocument/didClose", documentId(kUri));
  EXPECT_EQ(client_.call("textDocument/formatting", documentId(kUri))["error"]["message"],
            std::string("textDocument/formatting: ") + kUri + " is not open");
  text_ = "Public Sub C()\r\nx = 1\r\nEnd Sub\r\n";
  client_.notify("textDocument/didOpen", documentItem(kUri, text_));
  ASSERT_TRUE(inStep());
}

INSTANTIATE_TEST_SUITE_P(Encodings, DocumentSync, ::testing::Values("utf-16", "utf-8", "utf-32"),
                         [](const auto& info) { return std::string(info.param).erase(3, 1); });

}  // namespace
}  // namespace lsp_test
