// Bad input as a server meets it: each message that is not what the protocol asks gets its error
// and the server goes on, until the framing itself breaks, which ends it with status 1.
#include <gtest/gtest.h>

#include <string>

#include "lsp_client.h"

namespace lsp_test {
namespace {

// Drives a server through LspClient with malformed traffic and checks how it reports each kind.
// Raw text goes out by sendBody and sendBytes, which can carry what no proper client would write,
// while call and notify build ordinary messages. An error is looked for in the answer when the
// message has a usable id, in an answer with a null id when it is no readable request, and in
// client.logged() when it is a notification. Log checks come after expectStillServing, because its
// answer shows that the server has got past the notifications sent before it. Broken framing is
// judged by exit status and error output instead.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kRequestFailed = -32803;

// Whether the server still answers, and answers this request next.
void expectStillServing(LspClient& client) {
  // The document is never opened, so the expected answer is itself an error, kRequestFailed. That
  // code tells this answer from the parse, request and parameter errors under test, and the probe
  // needs no document set up beforehand.
  const json answer = client.call("textDocument/formatting", documentId("file:///alive.bas"));
  EXPECT_EQ(answer["error"]["code"], kRequestFailed) << answer;
}

// The null id holds even where the body shows one: the first case breaks off after "id": 1, and
// 1.5, [1] and 1e400 are not ids the server accepts. The two codes separate text that is not JSON
// from JSON that is not a request: "42" parses and gives kInvalidRequest, an empty body does not
// and gives kParseError.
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
      {"1e400", kInvalidRequest},                                                // valid JSON, beyond a double
      {R"({"jsonrpc": "2.0", "id": 1e400, "method": "shutdown"})", kInvalidRequest},
  };
  LspClient client;
  client.initialize();
  // One server takes all the bodies in turn, so each answer also shows that the body before it
  // left nothing behind, neither unread bytes nor a second answer.
  for (const auto& c : cases) {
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
  // The whole answer is compared, so an added member or a changed message text fails here too. A
  // string id must come back as the same string.
  EXPECT_EQ(client.next(), (json::parse(R"({"jsonrpc": "2.0", "id": "without-method", "error":
      {"code": -32600, "message": "a message names its method"}})")));
  // A method that is present but not a string is refused as an invalid request, the same as a
  // missing one, and not as an unknown method.
  client.sendBody(R"({"jsonrpc": "2.0", "id": 7, "method": 12})");
  EXPECT_EQ(client.next()["error"]["code"], kInvalidRequest);

  const json unknown = client.call("textDocument/hover", documentId("file:///a.bas"));
  EXPECT_EQ(unknown["error"]["code"], kMethodNotFound);
  EXPECT_NE(unknown["error"]["message"].get<std::string>().find("textDocument/hover"), std::string::npos);

  // Each missing or mistyped member is named.
  const struct {
    const char* method;
    json params;
    // The quotes are part of the text searched for, so "\"line\"" matches the quoted member name
    // and not the word line elsewhere in the message.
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
  // Opened before the loop so that the document's absence cannot be the reason for a refusal: that
  // would give kRequestFailed, where these cases want kInvalidParams.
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
  // Ignored notifications leave no log entry either, unlike a didOpen with unusable parameters,
  // which is logged.
  EXPECT_TRUE(client.logged().empty());
}

// Nested objects and arrays, `levels` in all counting the message's own object.
std::string nestedRequest(int id, int levels) {
  // The message object and the params object are two of the levels, so arrays make up the rest: 64
  // levels take 62 brackets. `levels` must be at least 3, since 2 would leave "a" without a value
  // and less would turn into a huge size in the cast.
  std::string params(static_cast<std::size_t>(levels - 2), '[');
  params += std::string(static_cast<std::size_t>(levels - 2), ']');
  return R"({"jsonrpc": "2.0", "id": )" + std::to_string(id) + R"(, "method": "tamrin/none", "params": {"a": )" +
         params + "}}";
}

// These bodies are well-formed JSON with a usable id, so the error must carry it, even when the id
// comes after the number that overflows, as "late" does. The nesting limit is tested on both
// sides: 64 levels get as far as the method lookup and fail there with kMethodNotFound, 65 are
// refused as kInvalidRequest.
TEST(LanguageServerBadInput, JsonThatTheServerDoesNotHoldIsAnsweredUnderItsId) {
  LspClient client;
  client.initialize();
  const struct {
    std::string body;
    // Held as json because the ids are numbers in some cases and a string in another, and the
    // answer must keep the type.
    json id;
    int code;
    const char* said;
  } cases[] = {
      {R"({"jsonrpc": "2.0", "id": 5, "method": "textDocument/formatting", "params": {"x": 1e400}})", 5,
       kInvalidRequest, "number overflow parsing '1e400'"},
      {R"({"jsonrpc": "2.0", "params": {"x": [-1E+999]}, "id": "late", "method": "shutdown"})", "late", kInvalidRequest,
       "number overflow"},
      {nestedRequest(6, 64), 6, kMethodNotFound, "tamrin/none: the server has no such method"},
      {nestedRequest(7, 65), 7, kInvalidRequest, "nested more than 64 deep"},
      {R"({"jsonrpc": "2.0", "id": 8, "method": "textDocument/formatting", "params": []})", 8, kInvalidParams,
       "\"textDocument\" must be an object"},
      {R"({"jsonrpc": "2.0", "id": 9, "method": "textDocument/rangeFormatting", "params": "x"})", 9, kInvalidParams,
       "\"textDocument\" must be an object"},
  };
  for (const auto& c : cases) {
    client.sendBody(c.body);
    const json answer = client.next();
    EXPECT_EQ(answer["id"], c.id) << c.body;
    EXPECT_EQ(answer["error"]["code"], c.code) << c.body;
    EXPECT_NE(answer["error"]["message"].get<std::string>().find(c.said), std::string::npos) << answer;
  }
  // A notification has no answer: the client's log tells.
  client.sendBody(R"({"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {"version": 1e400}})");
  // Parameters that are a bare string are reported like an object without "textDocument", as the
  // array and string parameters of the requests above are.
  client.notify("textDocument/didOpen", "text");
  expectStillServing(client);
  // ASSERT, not EXPECT: the lines below index the log and must not run on a shorter one.
  ASSERT_EQ(client.logged().size(), 2u);
  EXPECT_NE(client.logged()[0]["params"]["message"].get<std::string>().find("number overflow"), std::string::npos);
  EXPECT_EQ(client.logged()[1]["params"]["message"], "textDocument/didOpen: \"textDocument\" must be an object");
}

TEST(LanguageServerBadInput, DocumentsThatAreNotOpenAreNamed) {
  LspClient client;
  client.initialize();
  const json range = {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 1}, {"character", 0}}}};
  const json position = {{"line", 1}, {"character", 0}};
  // The inner object alone, without the params around it, so that options, range or position can
  // be put beside it below.
  const json id = documentId("file:///absent.bas")["textDocument"];
  // The parameters are complete for each method, which leaves the unopened document as the one
  // thing to refuse. Hence kRequestFailed and not kInvalidParams.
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
  // Here the fault is the missing "text", not the document, as didOpen is what would open it.
  client.notify("textDocument/didOpen", {{"textDocument", {{"uri", "file:///no-text.bas"}}}});
  expectStillServing(client);
  ASSERT_EQ(client.logged().size(), 3u);
  for (const json& message : client.logged()) {
    EXPECT_EQ(message["method"], "window/logMessage");
    // 1 is the protocol's message type for an error.
    EXPECT_EQ(message["params"]["type"], 1);
  }
  EXPECT_EQ(client.logged()[0]["params"]["message"], "textDocument/didClose: file:///absent.bas is not open");
  EXPECT_EQ(client.logged()[2]["params"]["message"], "textDocument/didOpen: \"text\" must be a string");
}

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
    // A new server for each case, since a bad header ends the one that read it. After it there is
    // no telling where the next message would start.
    LspClient client;
    client.initialize();
    // sendBytes adds no header, so these bytes are all the server gets. The last two cases are
    // valid as far as they go and fail because the input stops: the first of them promises 10
    // bytes and gives the 5 of {"id".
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
  client.sendBytes("content-length:  " + std::to_string(body.size()) +
                   " \nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n" + body);
  EXPECT_EQ(client.next()["id"], 40);
  // Comes after the shutdown request has been answered. The protocol has a server end with 0 on
  // exit only after a shutdown, and with 1 otherwise.
  client.notify("exit");
  EXPECT_EQ(client.exitStatus(), 0);
}

// Sends a message of `length` bytes: `head`, as many copies of `filler` as it takes, then `tail`.
void sendLong(LspClient& client, std::size_t length, const std::string& head, char filler, const std::string& tail) {
  client.sendBytes("Content-Length: " + std::to_string(length) + "\r\n\r\n" + head);
  const std::string chunk(std::size_t{1} << 20, filler);
  for (std::size_t left = length - head.size() - tail.size(); left > 0;) {
    const std::size_t n = std::min(left, chunk.size());
    client.sendBytes(std::string_view(chunk).substr(0, n));
    left -= n;
  }
  client.sendBytes(tail);
}

TEST(LanguageServerBadInput, MessageBeyondTheLimitIsSkippedWithAnError) {
  LspClient client;
  client.initialize();
  // Six bytes of JSON for each byte of the largest document, and one MiB more.
  const std::size_t limit = 6 * (std::size_t{64} << 20) + (std::size_t{1} << 20);
  const std::string said = std::to_string(limit + 1) + " bytes is more than the " + std::to_string(limit);
  // One byte over the limit and nothing but blanks: there is no id to find, so the answer has a
  // null one.
  sendLong(client, limit + 1, "", ' ', "");
  const json answer = client.next();
  EXPECT_EQ(answer["id"], nullptr);
  EXPECT_EQ(answer["error"]["code"], kInvalidRequest);
  EXPECT_NE(answer["error"]["message"].get<std::string>().find(said), std::string::npos) << answer;

  // A request is answered under its id, wherever the id comes; a notification is told in the log.
  const std::string open = R"({"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {"textDocument": )"
                           R"({"uri": "file:///huge.bas", "text": "Sub A()\n \"id\": 3, {)";
  // substr(1) drops the opening brace of `open`, which the new head already supplies, so the id is
  // the message's first member.
  sendLong(client, limit + 1, R"({"id": 41, )" + open.substr(1), 'x', R"("}}})");
  const json first = client.next();
  EXPECT_EQ(first["id"], 41);
  EXPECT_EQ(first["error"]["code"], kInvalidRequest);
  // Now the id follows the whole of the long text, so skipping the message must still read it
  // through to the end.
  sendLong(client, limit + 1, open, 'x', R"("}}, "id": "last"})");
  EXPECT_EQ(client.next()["id"], "last");
  sendLong(client, limit + 1, open, 'x', R"("}}})");
  expectStillServing(client);
  // One entry, from the message without an id; the three oversized ones that were answered are not
  // logged as well.
  ASSERT_EQ(client.logged().size(), 1u);
  EXPECT_EQ(client.logged()[0]["method"], "window/logMessage");
  EXPECT_NE(client.logged()[0]["params"]["message"].get<std::string>().find(said), std::string::npos);
}

}  // namespace
}  // namespace lsp_test
