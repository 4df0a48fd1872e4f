// A type library's description written out, one line per interface, member and class, so that a
// test pins a library whole with a fixed text: a member changed, renumbered, moved or lost shows
// as the line that differs.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "automation/dispatch.h"
#include "automation/type_info.h"

namespace automation::testing {

inline std::string kindText(InvokeKind kind) {
  std::string text;
  for (const auto& [bit, name] : {std::pair{InvokeKind::Method, "method"},
                                  {InvokeKind::PropertyGet, "get"},
                                  {InvokeKind::PropertyPut, "put"},
                                  {InvokeKind::PropertyPutRef, "putref"}})
    if (includes(kind, bit)) text += (text.empty() ? "" : "|") + std::string(name);
  return text;
}

// "[byref ][optional ]name Type[ = Type value]"
inline std::string paramText(const ParamInfo& p) {
  std::string text = std::string(p.byRef ? "byref " : "") + (p.optional ? "optional " : "") + p.name + ' ' +
                     std::string(typeName(p.type));
  if (p.defaultValue) {
    text += " = " + std::string(typeName(p.defaultValue->type()));
    if (const bool* b = p.defaultValue->ifBool()) {
      text += *b ? " true" : " false";
    } else if (const std::string* s = p.defaultValue->ifString()) {
      text += " \"" + *s + '"';
    } else if (const auto n = p.defaultValue->number()) {
      char digits[32];
      text += ' ' + std::string(digits, std::to_chars(digits, digits + sizeof digits, *n).ptr);
    }
  }
  return text;
}

// An identifier as its header writes it: in hexadecimal from 0x10000 on.
inline std::string idText(DispId id) {
  if (id < 0x10000) return std::to_string(id);
  char digits[8];
  const char* end = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(id), 16).ptr;
  std::string text = "0x" + std::string(static_cast<std::size_t>(digits + sizeof digits - end), '0');
  for (const char* c = digits; c != end; ++c) text += *c >= 'a' ? static_cast<char>(*c - 'a' + 'A') : *c;
  return text;
}

// "library NAME {LIBID} MAJOR.MINOR", then each interface ("interface NAME {IID} dual|dispatch",
// then " base {IID}" unless its base is the dispatch interface) with its members in order
// ("  ID KIND NAME(PARAMS) RESULT[ hidden]"), then each class ("class NAME {CLSID}[ PROGID]
// [ creatable][ application] default {IID}[ events {IID}]"); each line ends in a line feed.
inline std::string typeLibraryText(const TypeLibraryInfo& lib) {
  std::vector<std::string> lines{"library " + lib.name + ' ' + lib.libid.toString() + ' ' + std::to_string(lib.major) +
                                 '.' + std::to_string(lib.minor)};
  for (const InterfaceInfo& i : lib.interfaces) {
    lines.push_back("interface " + i.name + ' ' + i.iid.toString() + (i.dual ? " dual" : " dispatch") +
                    (i.base && *i.base != Dispatch::iid ? " base " + i.base->toString() : ""));
    for (const MemberInfo& m : i.members) {
      std::string params;
      for (const ParamInfo& p : m.params) params += (params.empty() ? "" : ", ") + paramText(p);
      lines.push_back("  " + idText(m.id) + ' ' + kindText(m.kind) + ' ' + m.name + '(' + params + ") " +
                      std::string(typeName(m.result)) + (m.hidden ? " hidden" : ""));
    }
  }
  for (const ClassInfo& c : lib.classes)
    lines.push_back("class " + c.name + ' ' + c.clsid.toString() + (c.progId.empty() ? "" : ' ' + c.progId) +
                    (c.creatable ? " creatable" : "") + (c.appObject ? " application" : "") + " default " +
                    c.defaultInterface.toString() + (c.defaultEvents ? " events " + c.defaultEvents->toString() : ""));
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return text;
}

}  // namespace automation::testing
