// The formatting methods through the protocol: the edits give the command's text, each one a run
// of blanks at a line's start or end, in the agreed encoding's columns, whatever the line ends.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "lsp_client.h"
#include "reindent_module.h"

namespace lsp_test {
namespace {

constexpr int kRequestFailed = -32803;

std::string readData(const std::string& name) {
  std::ifstream in(std::string(TAMRIN_LSP_DATA) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

json edit(std::size_t line, std::size_t begin, std::size_t end, const std::string& text) {
  return {{"range", {{"start", {{"line", line}, {"character", begin}}}, {"end", {{"line", line}, {"character", end}}}}},
          {"newText", text}};
}

json formatting(LspClient& client, const std::string& uri) {
  const json answer = client.call("textDocument/formatting", {{"textDocument", {{"uri", uri}}},
                                                              {"options", {{"tabSize", 4}, {"insertSpaces", true}}}});
  if (!answer.contains("result")) throw std::runtime_error("formatting failed: " + answer.dump());
  return answer["result"];
}

json rangeFormatting(LspClient& client, const std::string& uri, json start, json end) {
  const json answer =
      client.call("textDocument/rangeFormatting", {{"textDocument", {{"uri", uri}}},
                                                   {"range", {{"start", std::move(start)}, {"end", std::move(end)}}},
                                                   {"options", {{"tabSize", 4}, {"insertSpaces", false}}}});
  return answer.at("result");
}

json at(std::size_t line, std::size_t character) { return {{"line", line}, {"character", character}}; }

TEST(LanguageServerFormatting, WholeModuleGivesTheCommandsTextByEditsOfBlanksOnly) {
  const std::string text = readData("Inventaire.cls");
  LspClient client;
  client.initialize();
  client.notify("textDocument/didOpen", documentItem("file:///Inventaire.cls", text));
  const json edits = formatting(client, "file:///Inventaire.cls");

  EXPECT_EQ(applyEdits(text, edits, "utf-16"), tamrin::cli::reindentModule(text));
  EXPECT_TRUE(onlyLeadingOrTrailingBlanks(text, edits, "utf-16"));
  // The header's indented line and the Attribute line among the procedures are not code lines.
  for (const json& e : edits) {
    EXPECT_NE(e["range"]["start"]["line"], 2) << e;
    EXPECT_NE(e["range"]["start"]["line"], 11) << e;
  }
  // Only what differs: the common tab stays, the words are never part of an edit, and the
  // client's wish for blanks does not change the rules.
  const auto has = [&](const json& wanted) { return std::find(edits.begin(), edits.end(), wanted) != edits.end(); };
  EXPECT_TRUE(has(edit(17, 0, 2, "\t\t")));
  EXPECT_TRUE(has(edit(17, 57, 60, "")));
  EXPECT_TRUE(has(edit(23, 0, 8, "\t\t\t\t")));
  EXPECT_TRUE(has(edit(23, 40, 42, "")));  // after a character of two UTF-16 units
  EXPECT_TRUE(has(edit(27, 1, 2, "\t\t\t")));
  EXPECT_TRUE(has(edit(8, 32, 35, "")));
  EXPECT_EQ(edits.size(), 22u);  // the lines whose indentation differs, and those with trailing blanks

  // The edits applied as the editor applies them, from the last, leave nothing to do.
  json changes = json::array();
  for (auto e = edits.rbegin(); e != edits.rend(); ++e)
    changes.push_back({{"range", (*e)["range"]}, {"text", (*e)["newText"]}});
  client.notify("textDocument/didChange",
                {{"textDocument", {{"uri", "file:///Inventaire.cls"}, {"version", 2}}}, {"contentChanges", changes}});
  EXPECT_EQ(formatting(client, "file:///Inventaire.cls"), json::array());
}

TEST(LanguageServerFormatting, KeepsEveryLineEndAsItIs) {
  const std::string documents[] = {
      "Sub A()\nIf a Then\n  x = 1   \nEnd If\nEnd Sub\n",
      "Sub A()\r\nIf a Then\r\n  x = 1   \r\nEnd If\r\nEnd Sub\r\n",
      "Sub A()\r\nIf a Then\nx = 1\r\n    \rEnd If\r\nEnd Sub",                   // mixed, a "\r" alone
      "Sub A()\rIf a Then\r  x = 1\rEnd If\rEnd Sub\r",                           // "\r" alone: one module line
      "Sub A()\r\nIf a Then\r\n  x = 1\r   \nEnd If\r\nEnd Sub\r\n",              // "\r" kept from the "\n" by blanks
      "\xEF\xBB\xBF  Sub A()\r\n  x = 1\r\n  End Sub\r\n",                        // byte order mark
      "Attribute VB_Name = \"M\"\r\n   Attribute x\r\n  Sub A()\r\n\r\nEnd Sub",  // becomes hidden if moved
      "",
      "\r\n\r\n",
  };
  LspClient client;
  client.initialize();
  for (const std::string& text : documents) {
    client.notify("textDocument/didOpen", documentItem("file:///ends.bas", text));
    const json edits = formatting(client, "file:///ends.bas");
    EXPECT_EQ(applyEdits(text, edits, "utf-16"), tamrin::cli::reindentModule(text)) << json(text) << edits;
    EXPECT_TRUE(onlyLeadingOrTrailingBlanks(text, edits, "utf-16")) << json(text);
  }
}

TEST(LanguageServerFormatting, ColumnsCountInTheAgreedEncoding) {
  const std::string text = "Public Sub A()\r\nMsgBox \"\xC3\xA9\xF0\x9F\x98\x80\"   \r\nEnd Sub\r\n";  // é and an emoji
  const struct {
    const char* encoding;
    std::size_t column;
  } cases[] = {{"utf-16", 12}, {"utf-8", 15}, {"utf-32", 11}};
  for (const auto& c : cases) {
    LspClient client;
    client.initialize({{"general", {{"positionEncodings", {c.encoding}}}}});
    client.notify("textDocument/didOpen", documentItem("file:///a.bas", text));
    EXPECT_EQ(formatting(client, "file:///a.bas"),
              json::array({edit(1, 0, 0, "\t"), edit(1, c.column, c.column + 3, "")}))
        << c.encoding;
  }
}

class LanguageServerLineFormatting : public ::testing::Test {
protected:
  void SetUp() override {
    client_.initialize();
    client_.notify("textDocument/didOpen", documentItem("file:///lines.bas", kText));
  }

  static constexpr const char* kText =
      "Public Sub A()\r\n"                      // 0
      "If a Then\r\n"                           // 1
      "If b Then\r\n"                           // 2
      "x = 1\r\n"                               // 3
      "End If\r\n"                              // 4
      "Attribute A.VB_Description = \"d\"\r\n"  // 5, hidden
      "End If\r\n"                              // 6
      "\r\n"                                    // 7
      "End Sub\r\n";                            // 8
  LspClient client_;
};

TEST_F(LanguageServerLineFormatting, RangeGetsTheWholeModulesIndentation) {
  // Nested lines get their levels in the module, not levels from the range's first line.
  EXPECT_EQ(rangeFormatting(client_, "file:///lines.bas", at(2, 3), at(4, 2)),
            json::array({edit(2, 0, 0, "\t\t"), edit(3, 0, 0, "\t\t\t"), edit(4, 0, 0, "\t\t")}));
  // A range that ends at the start of a line, as whole lines selected do, leaves that line out.
  EXPECT_EQ(rangeFormatting(client_, "file:///lines.bas", at(3, 0), at(5, 0)),
            json::array({edit(3, 0, 0, "\t\t\t"), edit(4, 0, 0, "\t\t")}));
  EXPECT_EQ(rangeFormatting(client_, "file:///lines.bas", at(3, 0), at(3, 0)), json::array({edit(3, 0, 0, "\t\t\t")}));
  EXPECT_EQ(rangeFormatting(client_, "file:///lines.bas", at(5, 0), at(6, 99)), json::array({edit(6, 0, 0, "\t")}));
  EXPECT_EQ(rangeFormatting(client_, "file:///lines.bas", at(40, 0), at(50, 0)), json::array());
}

TEST_F(LanguageServerLineFormatting, NewLineIndentsTheLineJustFinished) {
  const auto typed = [&](std::size_t line, const char* ch) {
    return client_
        .call("textDocument/onTypeFormatting", {{"textDocument", {{"uri", "file:///lines.bas"}}},
                                                {"position", at(line, 0)},
                                                {"ch", ch},
                                                {"options", {{"tabSize", 4}, {"insertSpaces", true}}}})
        .at("result");
  };
  EXPECT_EQ(typed(7, "\n"), json::array({edit(6, 0, 0, "\t")}));
  EXPECT_EQ(typed(4, "\n"), json::array({edit(3, 0, 0, "\t\t\t")}));
  EXPECT_EQ(typed(8, "\n"), json::array({edit(7, 0, 0, "\t")}));  // an empty line inside a block gets its tabs
  EXPECT_EQ(typed(0, "\n"), json::array());
  EXPECT_EQ(typed(4, "x"), json::array());
}

TEST(LanguageServerFormatting, RunThatStopsIsAFailedRequest) {
  // Each If opens a level: the tabs in front of the lines would take more than the run's
  // bound (1 GiB), so the run stops rather than exhaust the machine.
  std::string text;
  for (int i = 0; i < 50'000; ++i) text += "If a Then\n";
  LspClient client;
  client.initialize();
  client.notify("textDocument/didOpen", documentItem("file:///deep.bas", text));
  const json answer = client.call("textDocument/formatting", documentId("file:///deep.bas"));
  EXPECT_EQ(answer["error"]["code"], kRequestFailed);
  EXPECT_NE(answer["error"]["message"].get<std::string>().find("the re-indentation stopped"), std::string::npos)
      << answer;
  client.notify("textDocument/didChange", {{"textDocument", {{"uri", "file:///deep.bas"}}},
                                           {"contentChanges", {{{"text", "Public Sub A()\nx = 1\nEnd Sub\n"}}}}});
  EXPECT_EQ(formatting(client, "file:///deep.bas"), json::array({edit(1, 0, 0, "\t")}));
}

TEST(LanguageServerFormatting, FormatsDocumentsUpTo64MiB) {
  constexpr std::size_t kLimit = std::size_t{64} << 20;
  const std::string body = "    x = 1 ' " + std::string(1000, 'x') + "\r\n";
  std::string text = "Public Sub A()\r\n";
  while (text.size() + body.size() + 9 < kLimit) text += body;
  text += std::string(kLimit - text.size() - 9, ' ') + "End Sub\r\n";
  ASSERT_EQ(text.size(), kLimit);

  LspClient client;
  client.initialize();
  client.notify("textDocument/didOpen", documentItem("file:///large.bas", text));
  const json edits = formatting(client, "file:///large.bas");
  EXPECT_EQ(applyEdits(text, edits, "utf-16"), tamrin::cli::reindentModule(text));

  // One byte more, by a change, and the document is no longer formatted, nor changed by parts,
  // until a whole text comes back.
  const json end = positionAt(text, text.size(), "utf-16");
  client.notify("textDocument/didChange", {{"textDocument", {{"uri", "file:///large.bas"}}},
                                           {"contentChanges",
                                            {{{"range", {{"start", end}, {"end", end}}}, {"text", "'"}},
                                             {{"range", {{"start", at(0, 0)}, {"end", at(0, 0)}}}, {"text", "  "}}}}});
  const json refused = client.call("textDocument/formatting", documentId("file:///large.bas"));
  EXPECT_EQ(refused["error"]["code"], kRequestFailed);
  EXPECT_EQ(refused["error"]["message"], "textDocument/formatting: file:///large.bas cannot be formatted: it holds " +
                                             std::to_string(kLimit + 1) +
                                             " bytes, more than the 67108864 (64 MiB) that the server formats");
  client.notify("textDocument/didChange", {{"textDocument", {{"uri", "file:///large.bas"}}},
                                           {"contentChanges", {{{"text", "Public Sub A()\r\nx = 1\r\nEnd Sub\r\n"}}}}});
  EXPECT_EQ(formatting(client, "file:///large.bas"), json::array({edit(1, 0, 0, "\t")}));
}

}  // namespace
}  // namespace lsp_test
