// The pieces of a line of Visual Basic code that the editor colours: keywords (from the editor's
// own table, in any case), strings, comments, numbers, and the lines of a module file's header
// and attributes. Each line stands alone: nothing the editor colours spans two lines.
#pragma once

#include <QStringView>

#include <cstdint>
#include <vector>

namespace atelier {

enum class VbTokenKind : std::uint8_t { Keyword, String, Comment, Number, HiddenLine };

struct VbToken {
  VbTokenKind kind;
  int start;   // in UTF-16 units from the line's start
  int length;  // in UTF-16 units
};

// The coloured pieces of `line`, in order, none overlapping; what lies between them is plain.
std::vector<VbToken> vbTokens(QStringView line);

// Whether `word` is one of the table's keywords, whatever its case.
bool isVbKeyword(QStringView word);

}  // namespace atelier
