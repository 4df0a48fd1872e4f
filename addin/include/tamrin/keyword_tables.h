// The fixed contents of the two keyword tables, in their order. A matching row moves the level
// by its item data plus one; the panel's list boxes are filled from here.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tamrin {

struct KeywordRow {
  std::string_view text;
  std::int32_t itemData;
};

// LSTremoveTAB: a line that begins with one of these is moved out, and so are the lines after it.
// The 1000 of "End Function" and "End Sub" takes any level below zero, so the clamp puts every
// procedure's end back at 0.
inline constexpr std::array<KeywordRow, 14> kRemoveTabRows{{
    {"End Select", 1},
    {"End Function", 1000},
    {"End Sub", 1000},
    {"End If", 0},
    {"Wend ", 0},
    {"Next ", 0},
    {"Else ", 0},
    {"Case ", 0},
    {"Loop ", 0},
    {"End With", 0},
    {"#End If", 0},
    {"ElseIf ", 0},
    {"End Type", 0},
    {"End Enum", 0},
}};

// LSTaddTAB: the lines after a line that begins with one of these are moved in. "Select Case"
// weighs 2 so that its Case lines sit one level in and their bodies two.
inline constexpr std::array<KeywordRow, 17> kAddTabRows{{
    {"Select Case", 1},
    {"Private Function", 0},
    {"Public Function", 0},
    {"Private Sub", 0},
    {"Public Sub", 0},
    {"If ", 0},
    {"While ", 0},
    {"For ", 0},
    {"Else", 0},
    {"Case", 0},
    {"Do ", 0},
    {"With ", 0},
    {"#If ", 0},
    {"Public Enum", 0},
    {"Private Enum", 0},
    {"Public Type", 0},
    {"Private Type", 0},
}};

}  // namespace tamrin
