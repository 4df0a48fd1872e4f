// A whole-module re-indentation of 20,000 lines through the environment's model, with every
// call made as an add-in makes it (by dispatch, identifiers resolved once per run, the active
// pane and its module looked up again for every line), beside the same re-indentation over a
// plain list of the same lines.
#include <benchmark/benchmark.h>

#include "generated_module.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "automation/late_bound.h"
#include "environment/memory_environment.h"
#include "tamrin/failure.h"
#include "tamrin/keyword_tables.h"
#include "tamrin/memory_keyword_list.h"
#include "tamrin/memory_line_source.h"
#include "tamrin/memory_prompt.h"
#include "tamrin/tabuler_module.h"

namespace {

using automation::Dispatch;
using automation::DispId;
using automation::InvokeKind;
using automation::objectOf;
using automation::Ref;
using automation::Variant;

// Both benchmarks go through the same reindent template, one over a DispatchLineSource and the
// other over a tamrin::MemoryLineSource, so the timings differ by how lines are reached.
// DispatchLineSource looks its member ids up in the constructor and then turns each LineSource
// call into invokes on the object model. A failed status leaves it as a tamrin::Failure, while
// reindent throws std::runtime_error for a run that stopped early. The model benchmark compares
// the lines left by both sources before it times anything.
constexpr int kLines = 20'000;

// The text is generated on the first call and kept, so later calls cost only a reference.
const std::string& moduleBytes() {
  static const std::string bytes = bench::generatedModule(kLines, 1);
  return bytes;
}

[[noreturn]] void fail(const automation::Status& s) { throw tamrin::Failure(s.code(), s.description()); }

// The code of the active code window as an add-in reaches it through VBE.
class DispatchLineSource final : public tamrin::LineSource {
public:
  // A module must already be open with its pane active, because ids are looked up on live objects,
  // each reached through the one before. The lookups use vbe_, since the parameter has been moved
  // from. The ids are later used on freshly fetched panes and modules, so they must hold for those
  // too.
  explicit DispatchLineSource(Ref<Dispatch> vbe) : vbe_(std::move(vbe)) {
    activeCodePane_ = id(vbe_, "ActiveCodePane");
    const Ref<Dispatch> pane = get(vbe_, activeCodePane_);
    getSelection_ = id(pane, "GetSelection");
    codeModule_ = id(pane, "CodeModule");
    const Ref<Dispatch> module = get(pane, codeModule_);
    countOfLines_ = id(module, "CountOfLines");
    lines_ = id(module, "Lines");
    replaceLine_ = id(module, "ReplaceLine");
  }

  bool hasActiveCodePane() override { return static_cast<bool>(get(vbe_, activeCodePane_)); }
  tamrin::Selection selection() override {
    // The call writes its results into numbers through the by-reference arguments. All four are
    // passed, but only the first three go into the Selection.
    Variant numbers[4];
    Variant args[4] = {Variant::byRef(numbers[0]), Variant::byRef(numbers[1]), Variant::byRef(numbers[2]),
                       Variant::byRef(numbers[3])};
    call(get(vbe_, activeCodePane_), getSelection_, InvokeKind::Method, args);
    return {static_cast<std::int32_t>(*numbers[0].number()), static_cast<std::int32_t>(*numbers[1].number()),
            static_cast<std::int32_t>(*numbers[2].number())};
  }
  std::int32_t countOfLines() override {
    return static_cast<std::int32_t>(*call(module(), countOfLines_, InvokeKind::PropertyGet, {}).number());
  }
  // The view points into line_, so it holds only until the next call of line() or the end of this
  // object.
  std::string_view line(std::int32_t i) override {
    Variant args[2] = {i, std::int32_t{1}};
    const Variant text = call(module(), lines_, InvokeKind::PropertyGet, args);
    if (!text.ifString()) throw tamrin::Failure(13, "Type incompatible");
    line_ = *text.ifString();
    return line_;
  }
  void replaceLine(std::int32_t i, std::string_view text) override {
    Variant args[2] = {i, text};
    call(module(), replaceLine_, InvokeKind::Method, args);
  }

private:
  static DispId id(const Ref<Dispatch>& object, std::string_view name) {
    DispId found = 0;
    // fail never returns, so found is handed back only after a successful lookup.
    if (const automation::Status s = object->idOfName(name, found); !s) fail(s);
    return found;
  }
  static Variant call(const Ref<Dispatch>& object, DispId member, InvokeKind kind, std::span<Variant> args) {
    Variant result;
    if (const automation::Status s = object->invoke(member, kind, args, result); !s) fail(s);
    return result;
  }
  static Ref<Dispatch> get(const Ref<Dispatch>& object, DispId member) {
    return objectOf(call(object, member, InvokeKind::PropertyGet, {}));
  }
  // This costs two invokes, so reading or replacing one line takes three in all.
  Ref<Dispatch> module() { return get(get(vbe_, activeCodePane_), codeModule_); }

  Ref<Dispatch> vbe_;
  DispId activeCodePane_, getSelection_, codeModule_, countOfLines_, lines_, replaceLine_;
  std::string line_;
};

template <class Code>
void reindent(Code& code) {
  tamrin::MemoryKeywordList closers(tamrin::kRemoveTabRows);
  tamrin::MemoryKeywordList openers(tamrin::kAddTabRows);
  tamrin::MemoryPrompt prompt;
  tamrin::TabulerModule({code, closers, openers, prompt});
  // One beep and no question mark a completed run; anything else throws, so a run cut short is
  // never timed as a full one.
  if (!prompt.questions().empty() || prompt.beeps() != 1) throw std::runtime_error("the run did not reach its end");
}

// Both runs must leave the same lines, or the figures compare different work.
bool sameResults() {
  environment::MemoryEnvironment env;
  const auto window = env.openModule("Calculs.cls", moduleBytes());
  DispatchLineSource throughTheModel(env.vbe());
  reindent(throughTheModel);
  tamrin::MemoryLineSource plain(environment::ModuleFile::read(moduleBytes()).codeLines());
  reindent(plain);
  return window->module().codeLines() == plain.lines();
}

void BM_ReindentThroughTheModel(benchmark::State& state) {
  if (!sameResults()) {
    state.SkipWithError("the run through the model and the plain run left different lines");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    // Re-indenting changes the module, so each iteration needs a fresh environment, or later ones
    // would work on lines already indented.
    auto env = std::make_unique<environment::MemoryEnvironment>();
    env->openModule("Calculs.cls", moduleBytes());
    state.ResumeTiming();
    {
      // The inner scope destroys the source, with its reference to the VBE object, before the
      // environment goes. Its id lookups count in the time.
      DispatchLineSource code(env->vbe());
      reindent(code);
    }
    state.PauseTiming();  // the module's reading and the environment's teardown are no part of the run
    // Without this reset the environment would be destroyed at the end of the loop body, after
    // timing resumed.
    env.reset();
    state.ResumeTiming();
  }
  // Items are lines: 10 iterations count as 200,000.
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ReindentThroughTheModel)->Unit(benchmark::kMillisecond);

void BM_ReindentPlainLines(benchmark::State& state) {
  const std::vector<std::string> lines = environment::ModuleFile::read(moduleBytes()).codeLines();
  for (auto _ : state) {
    state.PauseTiming();
    // Each iteration starts from the untouched lines, as reindent edits its source.
    auto code = std::make_unique<tamrin::MemoryLineSource>(lines);
    state.ResumeTiming();
    reindent(*code);
    state.PauseTiming();
    code.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ReindentPlainLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
