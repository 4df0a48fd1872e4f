// atelier offscreen: a run over a code window of 20,000 lines, made as an add-in makes it (by
// dispatch, identifiers looked up once: ActiveCodePane, GetSelection, CodeModule, Lines and
// ReplaceLine for every line, the pane and module looked up again for every call) until the
// editor has shown the result, beside the same 20,000 replacements made straight on a bare
// QPlainTextEdit; and the undo of one such run. Then the opening of a coloured module of 50,000
// lines beside the bare editor's opening of the same text, and a page down near its end.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "application.h"
#include "atelier_session.h"
#include "automation/dispatch.h"
#include "code_editor.h"
#include "code_window.h"
#include "dock_view.h"
#include "main_window.h"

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

constexpr int kColouredLines = 50'000;

// Code as modules hold it: keywords, names, strings, numbers and comments, in procedures.
QString codeLine(int i) {
  switch (i % 8) {
    case 0: return QStringLiteral("Public Function Calcul%1(ByVal montant As Double) As Double").arg(i);
    case 1: return QStringLiteral("    Dim total As Long, texte As String ' ligne %1").arg(i);
    case 2: return QStringLiteral("    If montant > %1.5E3 Then total = total + &H1F Else total = 0").arg(i);
    case 3: return QStringLiteral("    texte = \"Ligne \" & CStr(total) & \" sur \"\"%1\"\"\"").arg(i);
    case 4: return QStringLiteral("    For compte = 1 To %1 Step 2: total = total * 2: Next compte").arg(i % 97);
    case 5: return QStringLiteral("    Calcul%1 = montant / 15 ' en pixels").arg(i - 5);
    case 6: return QStringLiteral("End Function");
    default: return QString();
  }
}

QString colouredModuleText() {
  QStringList lines;
  lines.reserve(kColouredLines);
  for (int i = 0; i < kColouredLines; ++i) lines << codeLine(i);
  return lines.join(QLatin1Char('\n'));
}

// A session with no module, and the large module's file beside it.
class LargeModule {
public:
  LargeModule() : session_(*s_app, folder_.filePath(QStringLiteral("atelier.conf"))) {
    path_ = folder_.filePath(QStringLiteral("Large.bas"));
    QFile file(path_);
    const QByteArray bytes = "Attribute VB_Name = \"Large\"\r\n" + colouredModuleText().toUtf8().replace('\n', "\r\n");
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0) qFatal("cannot write %s", qPrintable(path_));
    file.close();
    session_.window().show();
  }

  atelier::CodeEditor& open() {
    atelier::CodeEditor& editor = *session_.window().openFile(path_).editor();
    showResult(editor);
    return editor;
  }
  void close() {
    if (atelier::EditorCodeWindow* window = session_.window().currentWindow()) session_.window().close(*window);
    QCoreApplication::processEvents();
  }

private:
  QTemporaryDir folder_;
  atelier::Session session_;
  QString path_;
};

// Opening the file in atelier: read, split into code and hidden lines, shown in a coloured tab.
void BM_OpenColouredModule(benchmark::State& state) {
  LargeModule module;
  for (auto _ : state) {
    module.open();
    state.PauseTiming();
    module.close();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenColouredModule)->Unit(benchmark::kMillisecond);

// The bare widget given the same text, shown in a window of the same size.
void BM_OpenBareEditor(benchmark::State& state) {
  const QString text = colouredModuleText();
  for (auto _ : state) {
    QPlainTextEdit editor;
    editor.setPlainText(text);
    editor.resize(atelier::MainWindow::kDefaultSize);
    editor.show();
    showResult(editor);
    state.PauseTiming();
    editor.hide();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenBareEditor)->Unit(benchmark::kMillisecond);

// One page down, two pages before the end of the coloured module, until it is drawn: the page
// that comes into view is coloured then.
void BM_PageDownNearTheEnd(benchmark::State& state) {
  LargeModule module;
  for (auto _ : state) {
    state.PauseTiming();
    atelier::CodeEditor& editor = module.open();
    QTextCursor cursor(editor.document()->findBlockByNumber(kColouredLines - 1));
    editor.setTextCursor(cursor);
    showResult(editor);
    const int page = editor.viewport()->height() / editor.fontMetrics().height();
    editor.setTextCursor(QTextCursor(editor.document()->findBlockByNumber(kColouredLines - 1 - 2 * page)));
    editor.centerCursor();
    showResult(editor);
    state.ResumeTiming();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QCoreApplication::sendEvent(&editor, &press);
    showResult(editor);
    state.PauseTiming();
    module.close();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PageDownNearTheEnd)->Unit(benchmark::kMillisecond)->Iterations(20);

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
