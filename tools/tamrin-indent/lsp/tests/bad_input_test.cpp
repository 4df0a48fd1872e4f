// Bad input as a server meets it: each message that is not what the protocol asks gets its error
// and the server goes on, until the framing itself breaks, which ends it with status 1.
#include <gtest/gtest.h>

#include <string>

#include "lsp_client.h"

namespace lsp_test {
namespace {

// The first four are codes JSON-RPC 2.0 reserves. The last is the Language Server Protocol's code
// for a request that is well formed but could not be carried out, so a wrong parameter and a
// document that is not open give different codes.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kRequestFailed = -32803;

// Whether the server still answers, and answers this request next.
void expectStillServing(LspClient& client) {
  // No test in this file opens this document, so the sign of a working server is itself an error,
  // the one for a document that is not open. The check needs no set-up and leaves no document
  // behind.
  const json answer = client.call("textDocument/formatting", documentId("file:///alive.bas"));
  EXPECT_EQ(answer["error"]["code"], kRequestFailed) << answer;
}

// A body that does not parse gives -32700; one that parses but is no usable request gives -32600.
// The id is null even where the text holds one: in the body with trailing text nothing was parsed,
// and 1.5 and [1] are not accepted as ids. All bodies go to one server, so each case also shows
// that it survived the one before.
TEST(LanguageServerBadInput, MessagesThatAreNotRequestsGetAnErrorWithoutId) {
  const struct {
    std::string body;
    int code;
  } cases[] = {
      {R"({"jsonrpc": "2.0", "id": 1, "method": )", kParseError},
      {"Content-Length: 5", kParseError},
      {"", kParseError},
      {R"({"id": 1, "method": "shutdown"} trailing)", kParseError},
      {"\"\xFF\xFE\"", kParseError},  // not UTF-8
      {R"("\uD800")", kParseError},   // half a surrogate pair
      {"[1, 2]", kInvalidRequest},
      {"42", kInvalidRequest},
      {R"({"jsonrpc": "2.0", "id": 1.5, "method": "shutdown"})", kInvalidRequest},
      {R"({"jsonrpc": "2.0", "id": [1], "method": "shutdown"})", kInvalidRequest},
      {R"({"jsonrpc": "2.0"})", kInvalidRequest},
      {std::string(100'000, '[') + std::string(100'000, ']'), kInvalidRequest},  // deep, yet no stack runs out
  };
  LspClient client;
  client.initialize();
  for (const auto& c : cases) {
    // One answer is read before the next body goes out, which keeps answers and cases paired.
    client.sendBody(c.body);
    const json answer = client.next();
    EXPECT_EQ(answer["id"], nullptr) << c.body;
    EXPECT_EQ(answer["error"]["code"], c.code) << c.body;
    EXPECT_TRUE(answer["error"]["message"].is_string()) << c.body;
  }
  expectStillServing(client);
}

TEST(LanguageServerBadInput, RequestsGetTheirErrorUnderTheirId) {
  LspClient client;
  client.initialize();
  client.sendBody(R"({"jsonrpc": "2.0", "id": "without-method"})");
  // The whole answer is compared, so an additional member fails too; the line break inside the raw
  // string is only JSON white space.
  EXPECT_EQ(client.next(), (json::parse(R"({"jsonrpc": "2.0", "id": "without-method", "error":
      {"code": -32600, "message": "a message names its method"}})")));
  client.sendBody(R"({"jsonrpc": "2.0", "id": 7, "method": 12})");
  EXPECT_EQ(client.next()["error"]["code"], kInvalidRequest);

  const json unknown = client.call("textDocument/hover", documentId("file:///a.bas"));
  EXPECT_EQ(unknown["error"]["code"], kMethodNotFound);
  EXPECT_NE(unknown["error"]["message"].get<std::string>().find("textDocument/hover"), std::string::npos);

  // Each missing or mistyped member is named.
  const struct {
    const char* method;
    json params;
    // The quotes belong to the expected text, so the message must quote the member's name, not
    // just contain the word.
    const char* named;
  } cases[] = {
      {"textDocument/formatting", json::object(), "\"textDocument\""},
      {"textDocument/formatting", {{"textDocument", {{"uri", 3}}}}, "\"uri\""},
      {"textDocument/rangeFormatting", documentId("file:///a.bas"), "\"range\""},
      {"textDocument/rangeFormatting",
       {{"textDocument", {{"uri", "file:///a.bas"}}},
        {"range", {{"start", {{"line", -1}, {"character", 0}}}, {"end", {{"line", 2}, {"character", 0}}}}}},
       "\"line\""},
      {"textDocument/onTypeFormatting",
       {{"textDocument", {{"uri", "file:///a.bas"}}}, {"position", {{"line", 1}, {"character", 0}}}},
       "\"ch\""},
  };
  // With the document open, a failure can only come from the parameters; otherwise the requests
  // that name it could fail as not open, with kRequestFailed.
  client.notify("textDocument/didOpen", documentItem("file:///a.bas", "Sub A()\nx = 1\nEnd Sub\n"));
  for (const auto& c : cases) {
    const json answer = client.call(c.method, c.params);
    EXPECT_EQ(answer["error"]["code"], kInvalidParams) << c.params;
    EXPECT_NE(answer["error"]["message"].get<std::string>().find(c.named), std::string::npos) << answer;
  }
  // A notification nobody asked for is no request: nothing answers it.
  client.notify("workspace/didChangeConfiguration", {{"settings", nullptr}});
  client.notify("$/cancelRequest", {{"id", 99}});
  expectStillServing(client);
  // Read after an answered request, so that whatever the two notifications caused to be logged has
  // come in by then.
  EXPECT_TRUE(client.logged().empty());
}

TEST(LanguageServerBadInput, DocumentsThatAreNotOpenAreNamed) {
  LspClient client;
  client.initialize();
  const json range = {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 1}, {"character", 0}}}};
  const json position = {{"line", 1}, {"character", 0}};
  const json id = documentId("file:///absent.bas")["textDocument"];
  // Each request carries all the members its method needs, so it gets past the parameter checks
  // that give kInvalidParams and fails on the document alone.
  for (const auto& [method, params] : std::initializer_list<std::pair<const char*, json>>{
           {"textDocument/formatting", {{"textDocument", id}, {"options", json::object()}}},
           {"textDocument/rangeFormatting", {{"textDocument", id}, {"range", range}}},
           {"textDocument/onTypeFormatting", {{"textDocument", id}, {"position", position}, {"ch", "\n"}}}}) {
    const json answer = client.call(method, params);
    EXPECT_EQ(answer["error"]["code"], kRequestFailed) << method;
    EXPECT_EQ(answer["error"]["message"], std::string(method) + ": file:///absent.bas is not open");
  }
  // Notifications have no answer: the client's log says what went wrong.
  client.notify("textDocument/didClose", documentId("file:///absent.bas"));
  client.notify("textDocument/didChange", {{"textDocument", id}, {"contentChanges", json::array()}});
  // This one fails on its parameters: "text" is missing, so there is nothing to open.
  client.notify("textDocument/didOpen", {{"textDocument", {{"uri", "file:///no-text.bas"}}}});
  expectStillServing(client);
  // Asserted, not just expected, because the lines below index into the log.
  ASSERT_EQ(client.logged().size(), 3u);
  for (const json& message : client.logged()) {
    EXPECT_EQ(message["method"], "window/logMessage");
    // Type 1 is the protocol's message type for errors.
    EXPECT_EQ(message["params"]["type"], 1);
  }
  EXPECT_EQ(client.logged()[0]["params"]["message"], "textDocument/didClose: file:///absent.bas is not open");
  EXPECT_EQ(client.logged()[2]["params"]["message"], "textDocument/didOpen: \"text\" must be a string");
}

// Broken framing leaves no way to tell where the next message starts, so the server stops, and
// each case needs a client of its own. The long number does not fit in 64 bits. The last two cases
// are cut short: the first of them promises 10 bytes and brings 5, which can be reported only once
// the input ends.
TEST(LanguageServerBadInput, HeaderWithoutValidContentLengthEndsTheServer) {
  const struct {
    std::string header;
    const char* said;
  } cases[] = {
      {"Content-Length: abc\r\n\r\n{}", "no valid Content-Length: \"Content-Length: abc\""},
      {"Content-Length: -2\r\n\r\n{}", "no valid Content-Length"},
      {"Content-Length: 99999999999999999999999\r\n\r\n{}", "no valid Content-Length"},
      {"Content-Length:\r\n\r\n{}", "no valid Content-Length"},
      {"Content-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n{}", "no Content-Length"},
      {"Content-Length 2\r\n\r\n{}", "no colon: \"Content-Length 2\""},
      {"\r\n", "no Content-Length"},
      {"Content-Length: 10\r\n" + std::string(2000, 'x') + "\r\n\r\n", "longer than 1024 bytes"},
      {"Content-Length: 10\r\n\r\n{\"id\"", "ended inside a message"},
      {"Content-Length: 10\r\nContent-Type: x", "ended inside a message header"},
  };
  for (const auto& c : cases) {
    LspClient client;
    client.initialize();
    client.sendBytes(c.header);
    EXPECT_EQ(client.exitStatus(), 1) << c.header;
    EXPECT_NE(client.errorOutput().find(c.said), std::string::npos) << client.errorOutput();
    EXPECT_TRUE(client.outputDrained()) << c.header;
  }
}

TEST(LanguageServerBadInput, FramingIsReadAsClientsWriteIt) {
  LspClient client;
  client.initialize();
  // Names in any case, other headers, blanks around the value, lines ended by "\n" alone.
  const std::string body = R"({"jsonrpc": "2.0", "id": 40, "method": "shutdown"})";
  // The length has two blanks before it and one after, and its line ends in "\n" while the next
  // ends in "\r\n", so one header mixes both line ends.
  client.sendBytes("content-length:  " + std::to_string(body.size()) +
                   " \nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n" + body);
  EXPECT_EQ(client.next()["id"], 40);
  // The status is 0 because shutdown was asked for and answered before exit.
  client.notify("exit");
  EXPECT_EQ(client.exitStatus(), 0);
}

TEST(LanguageServerBadInput, MessageBeyondTheLimitIsSkippedWithAnError) {
  LspClient client;
  client.initialize();
  // Six bytes of JSON for each byte of the largest document, and one MiB more.
  const std::size_t limit = 6 * (std::size_t{64} << 20) + (std::size_t{1} << 20);
  // The limit is 6 * 64 + 1 = 385 MiB, or 403701760 bytes, so the length announced, 403701761, is
  // the smallest one refused.
  client.sendBytes("Content-Length: " + std::to_string(limit + 1) + "\r\n\r\n");
  const std::string chunk(std::size_t{1} << 20, ' ');
  // Every announced byte must be sent: the server skips by count, and a shorter body would make it
  // swallow the start of the next message. Here 385 full chunks go out, then a single byte,
  // without the whole body ever being held in memory.
  for (std::size_t left = limit + 1; left > 0;) {
    const std::size_t n = std::min(left, chunk.size());
    client.sendBytes(std::string_view(chunk).substr(0, n));
    left -= n;
  }
  const json answer = client.next();
  EXPECT_EQ(answer["id"], nullptr);
  EXPECT_EQ(answer["error"]["code"], kInvalidRequest);
  EXPECT_NE(answer["error"]["message"].get<std::string>().find(std::to_string(limit + 1) + " bytes"),
            std::string::npos);
  // Shows that the skip ended exactly where the message did, since this request is still read from
  // its first byte.
  expectStillServing(client);
}

}  // namespace
}  // namespace lsp_test
