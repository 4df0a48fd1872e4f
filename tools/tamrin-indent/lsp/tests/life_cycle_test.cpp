// The server's life cycle as a client meets it: initialize and the encoding agreed on, shutdown
// and exit with their statuses, and what comes before initialize or after shutdown.
#include <gtest/gtest.h>

#include "lsp_client.h"

namespace lsp_test {
namespace {

// The two refusals told apart: the first answers a request sent before initialize, the second a
// repeated initialize and a request sent after shutdown.
constexpr int kServerNotInitialized = -32002;
constexpr int kInvalidRequest = -32600;

TEST(LanguageServerLifeCycle, InitializeAnswersWhatTheServerDoes) {
  LspClient client;
  const json result = client.initialize();
  const json& capabilities = result["capabilities"];
  EXPECT_EQ(capabilities["positionEncoding"], "utf-16");
  EXPECT_EQ(capabilities["textDocumentSync"], (json{{"openClose", true}, {"change", 2}}));
  EXPECT_EQ(capabilities["documentFormattingProvider"], true);
  EXPECT_EQ(capabilities["documentRangeFormattingProvider"], true);
  EXPECT_EQ(capabilities["documentOnTypeFormattingProvider"]["firstTriggerCharacter"], "\n");
  EXPECT_EQ(result["serverInfo"]["name"], "tamrin-indent");
  // The client numbers its requests from 1 and initialize took that, so this answer must carry id
  // 2. The whole object is compared, so a result of null must be present and no other member may
  // be.
  EXPECT_EQ(client.call("shutdown"), (json{{"jsonrpc", "2.0"}, {"id", 2}, {"result", nullptr}}));
  client.notify("exit");
  // Asking for the status closes the server's input, and the two checks after it do the same, so
  // exit has to be sent before any of them.
  EXPECT_EQ(client.exitStatus(), 0);
  EXPECT_EQ(client.errorOutput(), "");
  EXPECT_TRUE(client.outputDrained());
}

// Of the lists here, "utf-16" in first place gives way to "utf-32", an unknown name is passed
// over, and "utf-32" ahead of "utf-8" is taken.
TEST(LanguageServerLifeCycle, UsesUtf16UnlessOfferedUtf8OrUtf32) {
  const struct {
    json offered;
    const char* chosen;
  } cases[] = {
      {nullptr, "utf-16"},
      {json::array(), "utf-16"},
      {{"utf-16"}, "utf-16"},
      {{"utf-8"}, "utf-8"},
      {{"utf-16", "utf-32"}, "utf-32"},
      {{"utf-32", "utf-8"}, "utf-32"},
      {{"latin-1", "utf-8", "utf-16"}, "utf-8"},
      {json("utf-8"), "utf-16"},  // not a list: nothing offered
  };
  // Each case needs a server of its own, since a second initialize is refused.
  for (const auto& c : cases) {
    LspClient client;
    // The null case sends no "general" member at all, which differs from offering an empty list.
    const json capabilities =
        c.offered.is_null() ? json::object() : json{{"general", {{"positionEncodings", c.offered}}}};
    EXPECT_EQ(client.initialize(capabilities)["capabilities"]["positionEncoding"], c.chosen) << c.offered;
  }
}

TEST(LanguageServerLifeCycle, ExitsWithOneUnlessExitFollowsShutdown) {
  {
    LspClient client;
    client.initialize();
    client.notify("exit");
    EXPECT_EQ(client.exitStatus(), 1) << "exit without shutdown";
  }
  {
    LspClient client;
    client.notify("exit");
    EXPECT_EQ(client.exitStatus(), 1) << "exit before initialize";
  }
  {
    // Nothing sends exit here: exitStatus() closes the input, and that end of input is what the
    // server must report as a failure even though shutdown was answered.
    LspClient client;
    client.initialize();
    client.call("shutdown");
    EXPECT_EQ(client.exitStatus(), 1) << "input ended after shutdown";
    EXPECT_NE(client.errorOutput().find("input ended before exit"), std::string::npos);
  }
  {
    LspClient client;
    EXPECT_EQ(client.exitStatus(), 1) << "input ended at once";
    EXPECT_TRUE(client.outputDrained());
  }
}

// A notification must get no answer, not even an error: one carrying an id would be met by the
// first call() below, which throws on an id that is not its own.
TEST(LanguageServerLifeCycle, RequestsBeforeInitializeAreRefusedAndNotificationsDropped) {
  LspClient client;
  client.notify("textDocument/didOpen", documentItem("file:///early.bas", "Sub A()\nx = 1\nEnd Sub\n"));
  for (const char* method : {"shutdown", "textDocument/formatting", "textDocument/hover"}) {
    const json answer = client.call(method, documentId("file:///early.bas"));
    EXPECT_EQ(answer["error"]["code"], kServerNotInitialized) << method;
  }
  // The refusals must leave the server able to start: initialize() throws if its answer has no
  // result.
  client.initialize();
  // The document opened too early was never taken.
  const json answer = client.call("textDocument/formatting", documentId("file:///early.bas"));
  EXPECT_NE(answer["error"]["message"].get<std::string>().find("file:///early.bas is not open"), std::string::npos);
}

TEST(LanguageServerLifeCycle, AfterShutdownOnlyExitIsTaken) {
  LspClient client;
  client.initialize();
  // The repeated initialize is refused without ending the session, as the document and the
  // shutdown that follow are still taken.
  EXPECT_EQ(client.call("initialize", {{"capabilities", json::object()}})["error"]["code"], kInvalidRequest);
  client.notify("textDocument/didOpen", documentItem("file:///a.bas", "Sub A()\nx = 1\nEnd Sub\n"));
  client.call("shutdown");
  // The document was opened before shutdown, so the refusal is due to the server's state and not
  // to an unknown document.
  EXPECT_EQ(client.call("textDocument/formatting", documentId("file:///a.bas"))["error"]["code"], kInvalidRequest);
  EXPECT_EQ(client.call("shutdown")["error"]["code"], kInvalidRequest);
  client.notify("exit");
  EXPECT_EQ(client.exitStatus(), 0);
}

}  // namespace
}  // namespace lsp_test
