// atelier offscreen: a run over a code window of 20,000 lines, made as an add-in makes it (by
// dispatch, identifiers looked up once: ActiveCodePane, GetSelection, CodeModule, Lines and
// ReplaceLine for every line, the pane and module looked up again for every call) until the
// editor has shown the result, beside the same 20,000 replacements made straight on a bare
// QPlainTextEdit; and the undo of one such run.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "application.h"
#include "automation/dispatch.h"
#include "code_editor.h"
#include "code_window.h"
#include "dock_view.h"
#include "main_window.h"
#include "session.h"

namespace {

using automation::Dispatch;
using automation::DispId;
using automation::InvokeKind;
using automation::Ref;
using automation::Variant;

constexpr int kLines = 20'000;

atelier::Application* s_app = nullptr;

// The module's lines, unindented, and each one as a run writes it (a tab in front, or none).
QString lineText(int i) { return QStringLiteral("total = total + %1 ' ligne").arg(i); }
std::string written(int i, int pass) { return (pass % 2 == 0 ? "\t" : "") + lineText(i).toStdString(); }

QByteArray moduleBytes() {
  QByteArray bytes = "Attribute VB_Name = \"Grand\"\r\n";
  for (int i = 1; i <= kLines; ++i) bytes += lineText(i).toUtf8() + "\r\n";
  return bytes;
}

// Until the editor has drawn what changed.
void showResult(QPlainTextEdit& editor) {
  QCoreApplication::processEvents();
  editor.viewport()->repaint();
}

Ref<Dispatch> objectIn(const Variant& value) { return value.ifObject()->query<Dispatch>(); }

DispId idOf(Dispatch& object, std::string_view name) {
  DispId id = 0;
  automation::check(object.idOfName(name, id));
  return id;
}

Variant get(Dispatch& object, DispId id, std::span<Variant> args = {}) {
  Variant result;
  automation::check(object.invoke(id, InvokeKind::Method | InvokeKind::PropertyGet, args, result));
  return result;
}

// The session of the benchmarks that go through atelier: the sample module in a shown window.
class Atelier {
public:
  Atelier() : session_(*s_app, folder_.filePath(QStringLiteral("atelier.conf"))) {
    const QString path = folder_.filePath(QStringLiteral("Grand.bas"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(moduleBytes()) < 0) qFatal("cannot write %s", qPrintable(path));
    file.close();
    window_ = &session_.window().openFile(path);
    session_.window().show();
    showResult(editor());
  }

  atelier::Session& session() { return session_; }
  atelier::CodeEditor& editor() { return *window_->editor(); }

private:
  QTemporaryDir folder_;
  atelier::Session session_;
  atelier::EditorCodeWindow* window_;
};

// One whole run as a late-bound add-in makes it, in one action (one step of undo).
class AddInRun {
public:
  explicit AddInRun(atelier::Session& session) : vbe_(session.environment().vbe()) {
    activeCodePane_ = idOf(*vbe_, "ActiveCodePane");
    const Ref<Dispatch> pane = objectIn(get(*vbe_, activeCodePane_));
    getSelection_ = idOf(*pane, "GetSelection");
    codeModule_ = idOf(*pane, "CodeModule");
    const Ref<Dispatch> module = objectIn(get(*pane, codeModule_));
    countOfLines_ = idOf(*module, "CountOfLines");
    lines_ = idOf(*module, "Lines");
    replaceLine_ = idOf(*module, "ReplaceLine");
  }

  void operator()(int pass) {
    atelier::Application::ActionScope action(*s_app);
    std::array<Variant, 4> selection;
    std::array<Variant, 4> byRef = {Variant::byRef(selection[0]), Variant::byRef(selection[1]),
                                    Variant::byRef(selection[2]), Variant::byRef(selection[3])};
    Variant ignored;
    automation::check(pane()->invoke(getSelection_, InvokeKind::Method, byRef, ignored));
    const int count = static_cast<int>(*get(*module(), countOfLines_).number());
    for (int i = 1; i <= count; ++i) {
      std::array<Variant, 2> which = {i, 1};
      const Variant text = get(*module(), lines_, which);
      benchmark::DoNotOptimize(text);
      std::array<Variant, 2> replacement = {i, written(i, pass)};
      automation::check(module()->invoke(replaceLine_, InvokeKind::Method, replacement, ignored));
    }
  }

private:
  Ref<Dispatch> pane() { return objectIn(get(*vbe_, activeCodePane_)); }
  Ref<Dispatch> module() { return objectIn(get(*pane(), codeModule_)); }

  Ref<Dispatch> vbe_;
  DispId activeCodePane_, getSelection_, codeModule_, countOfLines_, lines_, replaceLine_;
};

void BM_AddInRun(benchmark::State& state) {
  Atelier atelier;
  AddInRun run(atelier.session());
  int pass = 0;
  for (auto _ : state) {
    run(pass++);
    showResult(atelier.editor());
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_AddInRun)->Unit(benchmark::kMillisecond);

// The same replacements straight on a bare editor: the floor that the model and dispatch add to.
// Whole lines are replaced, as the obvious code does; with `changedSpanOnly`, only what differs
// between the old and the new text, as atelier's code window does.
void bareEditor(benchmark::State& state, bool changedSpanOnly) {
  QPlainTextEdit editor;
  QStringList lines;
  for (int i = 1; i <= kLines; ++i) lines << lineText(i);
  editor.setPlainText(lines.join(QLatin1Char('\n')));
  editor.resize(800, 600);
  editor.show();
  showResult(editor);
  int pass = 0;
  for (auto _ : state) {
    QTextDocument& document = *editor.document();
    QTextCursor block(&document);
    block.beginEditBlock();
    for (int i = 1; i <= kLines; ++i) {
      const QTextBlock line = document.findBlockByNumber(i - 1);
      const QString text = QString::fromStdString(written(i, pass));
      QTextCursor cursor(line);
      if (!changedSpanOnly) {
        cursor.setPosition(line.position() + line.length() - 1, QTextCursor::KeepAnchor);
        cursor.insertText(text);
      } else if (pass % 2 == 0) {
        cursor.insertText(QStringLiteral("\t"));
      } else {
        cursor.setPosition(line.position() + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
      }
    }
    block.endEditBlock();
    ++pass;
    showResult(editor);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
void BM_BareEditor(benchmark::State& state) { bareEditor(state, false); }
void BM_BareEditorChangedSpan(benchmark::State& state) { bareEditor(state, true); }
BENCHMARK(BM_BareEditor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareEditorChangedSpan)->Unit(benchmark::kMillisecond);

// The undo of one add-in run, until the editor has shown it.
void BM_UndoOfAnAddInRun(benchmark::State& state) {
  Atelier atelier;
  AddInRun run(atelier.session());
  int pass = 0;
  for (auto _ : state) {
    state.PauseTiming();
    run(pass++);
    showResult(atelier.editor());
    state.ResumeTiming();
    atelier.editor().undo();
    showResult(atelier.editor());
  }
}
BENCHMARK(BM_UndoOfAnAddInRun)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  atelier::Application app(qtArgc, argv);
  s_app = &app;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
