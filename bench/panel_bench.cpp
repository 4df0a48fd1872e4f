// One key release of the calculator panel. Korvel's own Evaluer of the joined text (the C++ API,
// in this binary) beside the panel's automation path to it (the text joined, set and evaluated
// by dispatch on an Expression created through the registry, the value written as regional
// text), and the whole release: a key event into TXTtwips of a panel created from libtamrin.so,
// until TXTpixel shows the value.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "automation/client.h"
#include "expression_client.h"
#include "forms/hosted_document.h"
#include "forms/scripted_services.h"
#include "key_release.h"
#include "korvel/expression.h"
#include "regional/number_text.h"
#include "temporary_registries.h"

namespace {

struct Case {
  std::string name;
  std::string typed;  // the left zone's text; the coefficient is "15"
  std::string shown;  // what TXTpixel must show, checked before timing
};

std::vector<Case> cases() {
  return {
      {"ratio", "100", "6,66666666666667"},
      {"parens", "(1+2)*(3+4)", "1,4"},
      {"funcs", "sin(0.5)+cos(0.5)*2", "0,596436546856253"},
  };
}

std::string joined(const Case& c) { return ardemix::joinedText(c.typed, '/', "15"); }

void korvelEvaluer(benchmark::State& state, const Case& c) {
  korvel::Expression expression;
  const std::string text = joined(c);
  for (auto _ : state) {
    expression.setExpression(text);
    benchmark::DoNotOptimize(expression.Evaluer());
  }
}

void automationPath(benchmark::State& state, const Case& c) {
  ardemix::ExpressionClient client;
  const auto release = [&] {
    const auto plan = ardemix::planKeyRelease(ardemix::Zone::TXTtwips, 35, c.typed, "15");
    return regional::doubleText(client.evaluate(plan->text));
  };
  if (const std::string shown = release(); shown != c.shown) {
    state.SkipWithError(("shows " + shown).c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(release());
}

class Panel {
public:
  Panel() {
    automation::Ref<automation::Dispatch> object;
    automation::check(automation::createObject("Ardemix.UDZuradid", object));
    document_ = object.query<forms::HostedDocument>();
    if (!document_) throw std::runtime_error("the panel is no hosted document");
    document_->widget()->show();
    QApplication::processEvents();
  }
  QLineEdit& zone(const char* name) const {
    auto* found = document_->widget()->findChild<QLineEdit*>(QString::fromLatin1(name));
    if (!found) throw std::runtime_error(std::string("no zone ") + name);
    return *found;
  }

private:
  automation::Ref<forms::HostedDocument> document_;
};

void wholeKeyRelease(benchmark::State& state, const Case& c) {
  Panel panel;
  QLineEdit& left = panel.zone("TXTtwips");
  QLineEdit& right = panel.zone("TXTpixel");
  left.setText(QString::fromStdString(c.typed));
  // End leaves the text as it is, so that every release evaluates the same text.
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_End, Qt::NoModifier);
  QApplication::sendEvent(&left, &release);
  if (right.text().toStdString() != c.shown) {
    state.SkipWithError(("TXTpixel shows " + right.text().toStdString()).c_str());
    return;
  }
  for (auto _ : state) {
    right.clear();
    QApplication::sendEvent(&left, &release);
  }
  if (right.text().toStdString() != c.shown) state.SkipWithError("the last release showed something else");
}

// Korvel and Tamrin registered in registries of the run's own, removed at the end: what the
// machine has registered plays no part.
class Registry {
public:
  Registry() {
    automation::check(automation::registerLibrary(KORVEL_LIBRARY));
    automation::check(automation::registerLibrary(TAMRIN_LIBRARY));
  }

private:
  automation::testing::TemporaryRegistries registries_;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  forms::ScriptedServices services;
  forms::installServices(&services);
  // The registry and the cases are set up before the first benchmark: a failure there ends the
  // run with its reason rather than through std::terminate.
  try {
    const Registry registry;

    const std::vector<Case> all = cases();
    for (const Case& c : all) benchmark::RegisterBenchmark(("BM_KorvelEvaluer/" + c.name).c_str(), korvelEvaluer, c);
    for (const Case& c : all) benchmark::RegisterBenchmark(("BM_AutomationPath/" + c.name).c_str(), automationPath, c);
    for (const Case& c : all)
      benchmark::RegisterBenchmark(("BM_WholeKeyRelease/" + c.name).c_str(), wholeKeyRelease, c);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_panel: %s\n", e.what());
    forms::installServices(nullptr);
    return 1;
  }
  forms::installServices(nullptr);
  return 0;
}
