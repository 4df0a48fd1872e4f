// tamrin-indent's whole work on a module file of 100,000 lines (reading it as a module file, the
// whole-module run, writing it back) beside the module-file reading and writing alone: into a
// string a code line, as the editor reads, and into packed lines, as the command does.
#include <benchmark/benchmark.h>

#include <string>

#include "environment/module_file.h"
#include "environment/packed_lines.h"
#include "generated_module.h"
#include "reindent_module.h"

namespace {

constexpr int kLines = 100'000;

const std::string& module() {
  static const std::string bytes = bench::generatedModule(kLines, 6);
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

void BM_ReadAndWritePackedModuleFile(benchmark::State& state) {
  for (auto _ : state) {
    environment::PackedLines lines;
    std::string written = environment::ModuleFile::read(module(), lines).write(lines);
    benchmark::DoNotOptimize(written);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(module().size()));
}
BENCHMARK(BM_ReadAndWritePackedModuleFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
