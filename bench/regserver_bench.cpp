// regserver --list over a registry of 20,000 and of 200,000 classes, each with a programmatic
// identifier, served by 100 libraries with a type library each: the listing for people and
// for scripts, which grow with the number of records.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "registry_listing.h"

namespace {

using automation::Guid;

Guid numbered(std::uint32_t n, std::uint32_t family) {
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-0000-4000-8000-%012X}", family, n);
  return *Guid::parse(text);
}

std::vector<regserver::ListedRegistry> registryOf(std::uint32_t classes) {
  constexpr std::uint32_t libraries = 100;
  automation::RegistryData data;
  for (std::uint32_t i = 0; i < classes; ++i) {
    const Guid clsid = numbered(i, 0);
    data.classes[clsid] = {"/usr/lib/bench/lib" + std::to_string(i % libraries) + ".so", "apartment"};
    data.progIds["Bench.Class" + std::to_string(i)] = clsid;
  }
  for (std::uint32_t l = 0; l < libraries; ++l)
    data.typeLibraries[{numbered(l, 1), 1, 0}] = "/usr/lib/bench/lib" + std::to_string(l) + ".so";
  std::vector<regserver::ListedRegistry> listed;
  listed.push_back({automation::RegistryScope::user, "/bench/registry", std::move(data)});
  return listed;
}

void BM_ListText(benchmark::State& state) {
  const auto registries = registryOf(static_cast<std::uint32_t>(state.range(0)));
  for (auto _ : state) {
    std::string text = regserver::listText(registries);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListText)->Arg(20'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

void BM_ListJson(benchmark::State& state) {
  const auto registries = registryOf(static_cast<std::uint32_t>(state.range(0)));
  for (auto _ : state) {
    std::string text = regserver::listJson(registries);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListJson)->Arg(20'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
