// The class module the re-indentation benchmarks work on: procedures with nested If, Select Case,
// loops and With, indented by hand with four blanks (and the odd tab), behind a class header and
// its attributes, with Windows line ends.
#pragma once

#include <string>

namespace bench {

// `lines` lines in all; the procedures are numbered on from `firstLine`, the line the loop counts
// its first procedure line as.
inline std::string generatedModule(int lines, int firstLine) {
  const char* const procedure[] = {
      "Public Function Calcul(ByVal n As Long) As Long",
      "    Dim i As Long, total As Long",
      "    For i = 1 To n",
      "        If i Mod 3 = 0 Then",
      "            total = total + i ' multiple de trois",
      "        ElseIf i Mod 5 = 0 Then",
      "\t\t\ttotal = total - 1",
      "        Else",
      "            If total > 1000 Then total = 0",
      "        End If",
      "        Select Case i",
      "            Case 1, 2",
      "                Do While total < 10",
      "                    total = total + 2",
      "                Loop",
      "            Case Else",
      "                With Application",
      "                    .StatusBar = \"Calcul en cours\"",
      "                End With",
      "        End Select",
      "    Next i",
      "    Calcul = total",
      "End Function",
      "",
  };
  std::string module =
      "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"
      "Attribute VB_Name = \"Calculs\"\r\nOption Explicit\r\n";
  for (int line = firstLine; line < lines;) {
    for (const char* text : procedure) {
      if (line++ == lines) break;
      module += text;
      module += "\r\n";
    }
  }
  return module;
}

}  // namespace bench
