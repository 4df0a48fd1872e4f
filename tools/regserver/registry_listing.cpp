/*
 * Turns the data of registries into one list of rows, written out as text or as JSON. listText and
 * listJson both hand each existing registry to rowsOf, which makes JSON objects in the order
 * classes, type libraries, programmatic identifiers, keys. listJson gathers them in a single
 * array, while listText renders each through rowText. rowText reads members by the names and kinds
 * that rowsOf writes, so a change to a row must be made in both. Nothing is kept between calls.
 */
#include "registry_listing.h"

#include <sys/stat.h>
#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace regserver {

using automation::Guid;
using automation::RegistryData;
using automation::RegistryScope;
using automation::TypeLibraryKey;
using nlohmann::ordered_json;

namespace {

bool fileExists(const std::string& path) {
  // stat follows links, so a link whose target is gone counts as absent, as does a path that
  // cannot be reached for lack of permission. A folder counts as existing.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// Whether each library exists, looked up once however many records name it.
class LibraryPresence {
public:
  bool operator()(const std::string& library) {
    // try_emplace leaves a known entry alone, so the file system is asked only when `added` is
    // true; the false stored first is a placeholder.
    const auto [it, added] = known_.try_emplace(library, false);
    if (added) it->second = fileExists(library);
    return it->second;
  }

private:
  std::map<std::string, bool> known_;
};

std::string versionText(const TypeLibraryKey& key) {
  return std::to_string(key.major) + '.' + std::to_string(key.minor);
}

std::string scopeName(RegistryScope scope) { return scope == RegistryScope::system ? "system" : "user"; }

// One registry's rows, each a JSON object; the text form is made from the same objects.
// Each table of the registry is walked once, so that the listing grows with the records.
std::vector<ordered_json> rowsOf(const RegistryData& data, RegistryScope scope) {
  std::vector<ordered_json> rows;
  std::map<Guid, ordered_json> progIdsOf;  // in the progIds' order
  // A new entry starts as JSON null and push_back turns it into an array, so each entry holds at
  // least one name.
  for (const auto& [progId, clsid] : data.progIds) progIdsOf[clsid].push_back(progId);
  std::map<std::string, const TypeLibraryKey*> typeLibraryOf;  // the last, that is highest, per library
  // Later keys overwrite earlier ones: versions 1.0 and 2.1 of one library leave 2.1. The pointers
  // lead into `data`, which must stay unchanged until the rows are made.
  for (const auto& [key, library] : data.typeLibraries) typeLibraryOf[library] = &key;
  LibraryPresence exists;
  std::set<std::string> librariesWithClasses;
  std::set<Guid> listedClasses;
  for (const auto& [clsid, record] : data.classes) {
    const auto ids = progIdsOf.find(clsid);
    // The names can be moved out because the passes below consult listedClasses and never this
    // map.
    ordered_json progIds = ids == progIdsOf.end() ? ordered_json::array() : std::move(ids->second);
    // Stays null when the library has no type library, which rowText tests for.
    ordered_json typeLibrary = nullptr;
    if (const auto it = typeLibraryOf.find(record.library); it != typeLibraryOf.end())
      typeLibrary = {{"id", it->second->libid.toString()}, {"version", versionText(*it->second)}};
    rows.push_back({{"kind", "class"},
                    {"registry", scopeName(scope)},
                    {"class", clsid.toString()},
                    {"progIds", progIds},
                    {"typeLibrary", typeLibrary},
                    {"library", record.library},
                    {"libraryExists", exists(record.library)},
                    {"threading", record.threading}});
    librariesWithClasses.insert(record.library);
    listedClasses.insert(clsid);
  }
  for (const auto& [key, library] : data.typeLibraries) {
    // The match is on the library's path, not on the type library's id: one class row from the
    // library is enough to leave this row out.
    if (librariesWithClasses.count(library)) continue;
    rows.push_back({{"kind", "typeLibrary"},
                    {"registry", scopeName(scope)},
                    {"typeLibrary", key.libid.toString()},
                    {"version", versionText(key)},
                    {"library", library},
                    {"libraryExists", exists(library)}});
  }
  for (const auto& [progId, clsid] : data.progIds) {
    // Only this registry's classes count, so a user's identifier for a class registered
    // machine-wide still gets its own row here.
    if (listedClasses.count(clsid)) continue;
    rows.push_back(
        {{"kind", "progId"}, {"registry", scopeName(scope)}, {"progId", progId}, {"class", clsid.toString()}});
  }
  for (const auto& [key, values] : data.keys) {
    // Made an object at once, so that a key without values shows {} and not null.
    ordered_json named = ordered_json::object();
    for (const auto& [name, value] : values) {
      // Text stays a JSON string and the rest becomes a number; std::get throws if the value holds
      // any other type.
      if (const auto* text = std::get_if<std::string>(&value)) named[name] = *text;
      else named[name] = std::get<std::uint32_t>(value);
    }
    rows.push_back({{"kind", "key"}, {"registry", scopeName(scope)}, {"key", key}, {"values", named}});
  }
  return rows;
}

// A text as JSON quotes it, so that blanks and control characters stay visible.
std::string quoted(const std::string& text) {
  // Bytes that are not valid UTF-8 become the replacement character, where the default handler
  // would throw. Other non-ASCII text is kept unescaped.
  return ordered_json(text).dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

// A name as it is, unless it holds more than letters, digits and "_.-\".
std::string nameText(const std::string& name) {
  // The empty name needs its own test, since all_of is true of an empty range; it is then shown as
  // "". A space or a non-ASCII letter also leads to quoting.
  const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '-' || c == '\\';
  });
  return plain ? name : quoted(name);
}

// Takes class and type library rows only: the row is const, and operator[] on a const object
// requires the member to be present.
std::string libraryText(const ordered_json& row) {
  return "library " + row["library"].get<std::string>() + (row["libraryExists"].get<bool>() ? "" : " (missing)");
}

std::string rowText(const ordered_json& row) {
  const std::string kind = row["kind"];
  if (kind == "class") {
    std::string ids;
    for (const auto& id : row["progIds"]) ids += (ids.empty() ? "" : ", ") + id.get<std::string>();
    const ordered_json& typeLibrary = row["typeLibrary"];
    return "class " + row["class"].get<std::string>() + "  " + (ids.empty() ? "(no programmatic identifier)" : ids) +
           "  " +
           (typeLibrary.is_null() ? std::string("(no type library)")
                                  : "type library " + typeLibrary["id"].get<std::string>() + " " +
                                        typeLibrary["version"].get<std::string>()) +
           "  " + libraryText(row);
  }
  if (kind == "typeLibrary")
    return "type library " + row["typeLibrary"].get<std::string>() + " " + row["version"].get<std::string>() + "  " +
           libraryText(row);
  if (kind == "progId")
    return "programmatic identifier " + row["progId"].get<std::string>() + "  class " + row["class"].get<std::string>();
  // Whatever kind is left is taken to be a key, so a new kind needs its branch above this line.
  std::string text = "key " + nameText(row["key"]);
  // Strings are quoted and numbers are not, so the text "0" and the number 0 can be told apart.
  for (const auto& [name, value] : row["values"].items())
    text += "\n      " + nameText(name) + " = " + (value.is_string() ? quoted(value) : value.dump());
  return text;
}

}  // namespace

std::string listText(const std::vector<ListedRegistry>& registries) {
  std::string out;
  for (const ListedRegistry& r : registries) {
    out += std::string(r.scope == RegistryScope::system ? "machine-wide" : "user") + " registry " + r.path;
    // A registry without a file and one whose file holds nothing are told apart: "does not exist"
    // here, "no records" below.
    if (!r.data) {
      out += ": does not exist\n";
      continue;
    }
    const std::vector<ordered_json> rows = rowsOf(*r.data, r.scope);
    out += rows.empty() ? ": no records\n" : ":\n";
    for (const ordered_json& row : rows) out += "  " + rowText(row) + "\n";
  }
  return out;
}

std::string listJson(const std::vector<ListedRegistry>& registries) {
  // Explicit arrays, so that a list without entries is written as [] and not null.
  ordered_json listed = ordered_json::array(), records = ordered_json::array();
  for (const ListedRegistry& r : registries) {
    listed.push_back({{"registry", scopeName(r.scope)}, {"path", r.path}, {"exists", r.data.has_value()}});
    if (r.data)
      for (ordered_json& row : rowsOf(*r.data, r.scope)) records.push_back(std::move(row));
  }
  const ordered_json document = {{"registries", listed}, {"records", records}};
  // A path or name with invalid UTF-8 is written with replacement characters instead of making the
  // whole listing throw.
  return document.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace regserver
