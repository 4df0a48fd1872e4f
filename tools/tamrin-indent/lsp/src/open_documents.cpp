/*
 * Holds one entry per URI, which has either a text or the reason it has none. Opening a document
 * or giving its whole text builds the entry anew through fromText, while a change to a range edits
 * the text in place. A failed step first stores the reason and then throws, so later requests
 * through text() report it instead of using a stale text.
 */
#include "open_documents.h"

#include <vector>

#include "json_params.h"
#include "protocol_error.h"

namespace tamrin::lsp {
namespace {

using nlohmann::json;

// The shift turns bytes into MiB: 67108864 >> 20 is 64.
std::string tooLarge(std::size_t bytes) {
  return "it holds " + std::to_string(bytes) + " bytes, more than the " + std::to_string(kMaxDocumentBytes) + " (" +
         std::to_string(kMaxDocumentBytes >> 20) + " MiB) that the server formats";
}

[[noreturn]] void notOpen(const std::string& uri) {
  throw ProtocolError(ErrorCode::RequestFailed, uri + " is not open");
}

std::string lostStep(const std::string& reason) {
  return reason + ", so its text is no longer the editor's; reopen it";
}

// `text` points into the params of the message, which must outlive the change.
struct Change {
  std::optional<Range> range;  // none: the whole text
  const std::string* text;
};

}  // namespace

// The size is checked before TextDocument indexes the lines; a text of exactly the limit is taken.
OpenDocuments::Document OpenDocuments::fromText(std::string text) {
  if (text.size() > kMaxDocumentBytes) return {std::nullopt, tooLarge(text.size())};
  return {TextDocument(std::move(text)), {}};
}

OpenDocuments::Document& OpenDocuments::find(const std::string& uri) {
  const auto document = documents_.find(uri);
  if (document == documents_.end()) notOpen(uri);
  return document->second;
}

void OpenDocuments::open(json params) {
  json& item = objectAt(params, "textDocument");
  // Both members are read before the map is touched, so params that lack one leave the entries as
  // they were. Opening a URI again replaces its entry.
  std::string text = takeStringAt(item, "text");
  documents_.insert_or_assign(stringAt(item, "uri"), fromText(std::move(text)));
}

void OpenDocuments::change(const json& params, PositionEncoding encoding) {
  const std::string& uri = documentUri(params);
  Document& document = find(uri);
  // All changes are read before the first is applied, so a message with an unreadable one applies
  // none.
  std::vector<Change> changes;
  try {
    for (const json& change : arrayAt(params, "contentChanges")) {
      const std::string* text = &stringAt(change, "text");
      changes.push_back({change.contains("range") ? std::optional(rangeAt(change, "range")) : std::nullopt, text});
    }
  } catch (const ProtocolError& error) {
    // The client has changed its text: what the server holds is no longer it.
    document = {std::nullopt, lostStep(std::string("a change could not be read (") + error.what() + ")")};
    throw;
  }

  // Order matters: each range counts in the text that the changes before it left, so its offsets
  // are found only when its turn comes.
  for (const Change& change : changes) {
    if (!change.range) {
      document = fromText(*change.text);
      continue;
    }
    if (!document.text) continue;  // only a whole text brings it back
    TextDocument& text = *document.text;
    const std::size_t begin = text.offsetOf(change.range->start, encoding);
    const std::size_t end = text.offsetOf(change.range->end, encoding);
    // Must come before the size is worked out, as `end - begin` is unsigned and would wrap.
    if (begin > end) {
      document = {std::nullopt, lostStep("a change's range ends before it starts")};
      throw ProtocolError(ErrorCode::InvalidParams, uri + ": a change's range ends before it starts");
    }
    // Worked out before the edit, so an oversized text is never built: 100 bytes with 10 to 30
    // replaced by 5 bytes give 100 - 20 + 5 = 85.
    const std::size_t size = text.text().size() - (end - begin) + change.text->size();
    if (size > kMaxDocumentBytes) {
      document = {std::nullopt, tooLarge(size)};
      continue;
    }
    text.replace(begin, end, *change.text);
  }
}

void OpenDocuments::close(const json& params) {
  const std::string& uri = documentUri(params);
  if (documents_.erase(uri) == 0) notOpen(uri);
}

// The reference points into the map's entry, so it must not be kept across a later change or
// close.
const TextDocument& OpenDocuments::text(const std::string& uri) const {
  const auto document = documents_.find(uri);
  if (document == documents_.end()) notOpen(uri);
  if (!document->second.text) {
    throw ProtocolError(ErrorCode::RequestFailed, uri + " cannot be formatted: " + document->second.unavailable);
  }
  return *document->second.text;
}

}  // namespace tamrin::lsp
