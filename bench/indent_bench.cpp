// tamrin-indent's whole work on a module file of 100,000 lines (reading it as a module file, the
// whole-module run, writing it back) beside the module-file reading and writing alone.
#include <benchmark/benchmark.h>

#include <string>

#include "environment/module_file.h"
#include "reindent_module.h"

namespace {

constexpr int kLines = 100'000;

// Procedures with nested If, Select Case, loops and With, indented by hand with four blanks (and
// the odd tab), behind a class header and its attributes, with Windows line ends.
std::string generatedModule() {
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
  for (int line = 6; line < kLines;) {
    for (const char* text : procedure) {
      if (line++ == kLines) break;
      module += text;
      module += "\r\n";
    }
  }
  return module;
}

const std::string& module() {
  static const std::string bytes = generatedModule();
  return bytes;
}

void BM_ReindentModuleFile(benchmark::State& state) {
  for (auto _ : state) {
    std::string written = tamrin::cli::reindentModule(module());
    benchmark::DoNotOptimize(written);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(module().size()));
}
BENCHMARK(BM_ReindentModuleFile)->Unit(benchmark::kMillisecond);

void BM_ReadAndWriteModuleFile(benchmark::State& state) {
  for (auto _ : state) {
    std::string written = environment::ModuleFile::read(module()).write();
    benchmark::DoNotOptimize(written);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(module().size()));
}
BENCHMARK(BM_ReadAndWriteModuleFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
