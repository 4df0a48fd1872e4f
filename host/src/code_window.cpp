#include "code_window.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "application.h"
#include "code_editor.h"
#include "environment/module_file_io.h"

namespace atelier {
namespace {

// A carriage return inside a code line would start a new line in the editor; it is shown as
// this symbol instead and read back from it.
constexpr char16_t kCarriageReturnSymbol = u'\u240D';
// What the editor cannot hold inside a line as it is: the symbol above, and the characters at
// which a text document starts a new block.
constexpr char16_t kUnshowable[] = {kCarriageReturnSymbol, u'\u2029', u'\uFDD0', u'\uFDD1'};

constexpr const char* kReadOnlyFile = "Le fichier est en lecture seule.";
constexpr const char* kUnshowableCharacter =
    "Le module contient le caractère U+%1, que l'éditeur ne peut pas montrer tel quel : il est ouvert en "
    "lecture "
    "seule pour ne rien perdre.";

std::string pathOnDisk(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Writes `bytes` into the module file at `file` (a new one as any new file is made) and answers
// what it then holds.
environment::FileIdentity writtenAnew(const std::string& file, std::string_view bytes) {
  environment::writeModuleBytes(file, bytes);
  const environment::LockedModuleFile written(file, environment::LockedModuleFile::Access::Read,
                                              environment::ReadableFiles::RegularOnly, kFileLockWait);
  return written.identity();
}

// Columns count characters: a character beyond the basic plane is one column, not two.
std::int32_t columnAt(const QString& text, int offset) {
  offset = std::clamp(offset, 0, static_cast<int>(text.size()));
  std::int32_t column = 1;
  for (int i = 0; i < offset; ++i) {
    if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate())) ++column;
  }
  return column;
}

int offsetAt(const QString& text, std::int32_t column) {
  int offset = 0;
  for (std::int32_t c = 1; c < column && offset < text.size(); ++c) {
    offset += text[offset].isHighSurrogate() && offset + 1 < text.size() && text[offset + 1].isLowSurrogate() ? 2 : 1;
  }
  return offset;
}

// Gives `block` the text `text` by replacing only what lies between the parts they share at
// either end: a re-indentation inserts a tab rather than a line, the caret stays where it was,
// and cursors move by position, since a move to the end of a block lays the block out first.
void replaceText(const QTextBlock& block, const QString& text) {
  const QString old = block.text();
  const qsizetype shorter = std::min(old.size(), text.size());
  qsizetype head = 0;
  while (head < shorter && old[head] == text[head]) ++head;
  qsizetype tail = 0;
  while (tail < shorter - head && old[old.size() - 1 - tail] == text[text.size() - 1 - tail]) ++tail;
  QTextCursor cursor(block);
  cursor.setPosition(block.position() + static_cast<int>(head));
  cursor.setPosition(block.position() + static_cast<int>(old.size() - tail), QTextCursor::KeepAnchor);
  cursor.insertText(text.mid(head, text.size() - head - tail));
}

// The first character of `lines` that the editor cannot show as it is, or 0.
char16_t firstUnshowable(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    // Every one of them is encoded from a lead byte of 0xE2 or 0xEF.
    if (line.find_first_of("\xE2\xEF") == std::string::npos) continue;
    const QString text = QString::fromStdString(line);
    for (const char16_t c : kUnshowable) {
      if (text.contains(QChar(c))) return c;
    }
  }
  return 0;
}

QString shown(std::string_view line) {
  QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
  if (line.find('\r') != std::string_view::npos) text.replace(QLatin1Char('\r'), QChar(kCarriageReturnSymbol));
  return text;
}

std::string stored(const QString& text) {
  if (!text.contains(QChar(kCarriageReturnSymbol))) return text.toStdString();
  return QString(text).replace(QChar(kCarriageReturnSymbol), QLatin1Char('\r')).toStdString();
}

}  // namespace

// Changes made through the window, as opposed to the user's own in the editor.
class EditorCodeWindow::OwnEdit {
public:
  explicit OwnEdit(EditorCodeWindow& window) : window_(window) {
    window_.follow();
    if (window_.editor_) {
      if (Application* app = Application::instance()) app->joinActionEdits(*window_.editor_->document());
    }
    window_.editing_ = true;
  }
  ~OwnEdit() { window_.editing_ = false; }
  OwnEdit(const OwnEdit&) = delete;
  OwnEdit& operator=(const OwnEdit&) = delete;

private:
  EditorCodeWindow& window_;
};

EditorCodeWindow::EditorCodeWindow(const QString& path) : path_(path) {
  const environment::LockedModuleFile file(pathOnDisk(path), environment::LockedModuleFile::Access::Read,
                                           environment::ReadableFiles::RegularOnly, kFileLockWait);
  module_ = environment::ModuleFile::read(file.bytes());
  disk_ = file.identity();
  createEditor(file.readOnly());
}

std::shared_ptr<EditorCodeWindow> EditorCodeWindow::untitled(const QString& name) {
  environment::ModuleFile blank = environment::ModuleFile::read("\r\n");
  blank.setEncoding(environment::Encoding::Windows1252);
  return recovered({}, name, {std::move(blank), false});
}

std::shared_ptr<EditorCodeWindow> EditorCodeWindow::recovered(QString path, QString name,
                                                              environment::LoadedModule loaded) {
  return std::shared_ptr<EditorCodeWindow>(new EditorCodeWindow(std::move(path), std::move(name), std::move(loaded)));
}

EditorCodeWindow::EditorCodeWindow(QString path, QString name, environment::LoadedModule loaded)
    : path_(std::move(path)), untitledName_(std::move(name)), module_(std::move(loaded.module)) {
  createEditor(loaded.readOnly);
}

void EditorCodeWindow::createEditor(bool fileReadOnly) {
  editor_ = new CodeEditor;
  editor_->setObjectName(QStringLiteral("codeEditor"));
  editor_->setAccessibleName(fileName());
  showModule(fileReadOnly, false);
  editor_->document()->setModified(false);
  changes_ = QObject::connect(editor_->document(), &QTextDocument::contentsChange, editor_, [this] {
    if (!editing_) userChanged_ = true;
  });
}

void EditorCodeWindow::showModule(bool fileReadOnly, bool asUndoStep) {
  readOnlyReason_.clear();
  if (const char16_t c = firstUnshowable(module_.codeLines())) {
    readOnlyReason_ = QString::fromUtf8(kUnshowableCharacter)
                          .arg(QString::number(static_cast<unsigned>(c), 16).toUpper().rightJustified(4, u'0'));
  } else if (fileReadOnly) {
    readOnlyReason_ = QString::fromUtf8(kReadOnlyFile);
  }
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(module_.codeLines().size()));
  for (const std::string& line : module_.codeLines()) lines.append(shown(line));
  const QString text = lines.join(QLatin1Char('\n'));
  if (!asUndoStep) {
    editor_->setPlainText(text);
  } else {
    // One step of undo, the caret kept on its line and column where they still are.
    const QTextCursor caret = editor_->textCursor();
    const int line = caret.blockNumber();
    const int column = caret.positionInBlock();
    editing_ = true;
    QTextCursor cursor(editor_->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
    editing_ = false;
    const QTextBlock block = editor_->document()->findBlockByNumber(std::min(line, editor_->blockCount() - 1));
    QTextCursor restored(block);
    restored.setPosition(block.position() + std::min(column, block.length() - 1));
    editor_->setTextCursor(restored);
  }
  editor_->setReadOnly(readOnly());
}

EditorCodeWindow::~EditorCodeWindow() {
  if (!editor_) return;
  QObject::disconnect(changes_);
  if (!editor_->parent()) delete editor_.data();
}

QString EditorCodeWindow::fileName() const { return isUntitled() ? untitledName_ : QFileInfo(path_).fileName(); }

bool EditorCodeWindow::isModified() const { return editor_ && editor_->document()->isModified(); }

void EditorCodeWindow::save() {
  if (isUntitled()) throw std::logic_error("an untitled module is saved as a file");
  follow();
  const std::string file = pathOnDisk(path_);
  std::string bytes = environment::moduleFileBytes(file, module_);
  if (!environment::lookAtModuleFile(file)) {
    // Created again with the permissions it had; a file this window never read, as a new one is.
    disk_ = disk_.inode != 0 ? environment::createModuleFile(file, bytes, disk_.permissions) : writtenAnew(file, bytes);
  } else {
    environment::LockedModuleFile locked(file, environment::LockedModuleFile::Access::Rewrite,
                                         environment::ReadableFiles::RegularOnly, kFileLockWait);
    locked.replace(std::move(bytes));
    disk_ = locked.identity();
  }
  if (editor_) editor_->document()->setModified(false);
}

void EditorCodeWindow::reload() {
  const environment::LockedModuleFile file(pathOnDisk(path_), environment::LockedModuleFile::Access::Read,
                                           environment::ReadableFiles::RegularOnly, kFileLockWait);
  environment::ModuleFile module = environment::ModuleFile::read(file.bytes());
  module_ = std::move(module);
  userChanged_ = false;
  disk_ = file.identity();
  if (!editor_) return;
  showModule(file.readOnly(), true);
  editor_->document()->setModified(false);
}

void EditorCodeWindow::saveAs(const QString& path) {
  follow();
  if (isUntitled()) {
    // Windows-1252 unless a line holds what it cannot.
    module_.setEncoding(environment::Encoding::Windows1252);
    try {
      (void)module_.write();
    } catch (const environment::ModuleFileError&) {
      module_.setEncoding(environment::Encoding::Utf8);
    }
  }
  const std::string file = pathOnDisk(path);
  disk_ = writtenAnew(file, environment::moduleFileBytes(file, module_));
  path_ = path;
  if (editor_) {
    editor_->setAccessibleName(fileName());
    editor_->document()->setModified(false);
  }
}

std::string EditorCodeWindow::caption() { return fileName().toStdString(); }

std::int32_t EditorCodeWindow::countOfLines() {
  follow();
  return static_cast<std::int32_t>(module_.codeLines().size());
}

std::string EditorCodeWindow::line(std::int32_t line) {
  follow();
  return module_.codeLines()[static_cast<std::size_t>(line - 1)];
}

void EditorCodeWindow::replaceLine(std::int32_t line, std::string_view text) {
  OwnEdit edit(*this);
  const auto index = static_cast<std::size_t>(line - 1);
  const std::string before = module_.codeLines()[index];
  module_.replaceCodeLine(index, text);
  const std::string& after = module_.codeLines()[index];
  if (!editor_ || after == before) return;
  replaceText(editor_->document()->findBlockByNumber(line - 1), shown(after));
}

void EditorCodeWindow::insertLines(std::int32_t line, std::span<const std::string> lines) {
  if (lines.empty()) return;
  OwnEdit edit(*this);
  const auto index = static_cast<std::size_t>(line - 1);
  const std::size_t countBefore = module_.codeLines().size();
  module_.insertCodeLines(index, lines);
  if (!editor_) return;
  QString text;
  for (std::size_t i = index; i < index + lines.size(); ++i) {
    if (i != index) text += QLatin1Char('\n');
    text += shown(module_.codeLines()[i]);
  }
  QTextDocument& document = *editor_->document();
  QTextCursor cursor(&document);
  if (countBefore == 0) {
    cursor.select(QTextCursor::Document);
  } else if (index < countBefore) {
    cursor.setPosition(document.findBlockByNumber(line - 1).position());
    text += QLatin1Char('\n');
  } else {
    cursor.setPosition(document.characterCount() - 1);
    text.prepend(QLatin1Char('\n'));
  }
  cursor.insertText(text);
}

void EditorCodeWindow::deleteLines(std::int32_t line, std::int32_t count) {
  if (count <= 0) return;
  OwnEdit edit(*this);
  const auto index = static_cast<std::size_t>(line - 1);
  const std::size_t countBefore = module_.codeLines().size();
  module_.deleteCodeLines(index, static_cast<std::size_t>(count));
  if (!editor_) return;
  QTextDocument& document = *editor_->document();
  QTextCursor cursor(&document);
  if (index + static_cast<std::size_t>(count) < countBefore) {
    cursor.setPosition(document.findBlockByNumber(line - 1).position());
    cursor.setPosition(document.findBlockByNumber(line - 1 + count).position(), QTextCursor::KeepAnchor);
  } else if (index > 0) {
    // The last lines go with the line break before them.
    const QTextBlock previous = document.findBlockByNumber(line - 2);
    cursor.setPosition(previous.position() + previous.length() - 1);
    cursor.setPosition(document.characterCount() - 1, QTextCursor::KeepAnchor);
  } else {
    cursor.select(QTextCursor::Document);
  }
  cursor.removeSelectedText();
}

environment::Selection EditorCodeWindow::selection() {
  if (!editor_) return {};
  const QTextCursor cursor = editor_->textCursor();
  QTextDocument& document = *editor_->document();
  const QTextBlock start = document.findBlock(cursor.selectionStart());
  const QTextBlock end = document.findBlock(cursor.selectionEnd());
  return {start.blockNumber() + 1, columnAt(start.text(), cursor.selectionStart() - start.position()),
          end.blockNumber() + 1, columnAt(end.text(), cursor.selectionEnd() - end.position())};
}

void EditorCodeWindow::setSelection(const environment::Selection& selection) {
  if (!editor_) return;
  QTextDocument& document = *editor_->document();
  const auto positionOf = [&document](std::int32_t line, std::int32_t column) {
    const QTextBlock block = document.findBlockByNumber(std::clamp(line, 1, document.blockCount()) - 1);
    return block.position() + offsetAt(block.text(), column);
  };
  QTextCursor cursor(&document);
  cursor.setPosition(positionOf(selection.startLine, selection.startColumn));
  cursor.setPosition(positionOf(selection.endLine, selection.endColumn), QTextCursor::KeepAnchor);
  editor_->setTextCursor(cursor);
}

void EditorCodeWindow::follow() {
  if (!userChanged_ || !editor_) return;
  userChanged_ = false;
  std::vector<std::string> lines = editorLines();
  module_.setCodeLinesByDiff(lines);
  // A line that would have read back as another kind of line was repaired: the editor shows
  // what the file will hold.
  const std::vector<std::string>& kept = module_.codeLines();
  for (std::size_t i = 0; i < lines.size() && i < kept.size(); ++i) {
    if (kept[i] == lines[i]) continue;
    editing_ = true;
    replaceText(editor_->document()->findBlockByNumber(static_cast<int>(i)), shown(kept[i]));
    editing_ = false;
  }
}

std::vector<std::string> EditorCodeWindow::editorLines() const {
  const QTextDocument& document = *editor_->document();
  std::vector<std::string> lines;
  // An empty editor is no line at all where the module had none, else one empty line.
  if (document.isEmpty() && module_.codeLines().empty()) return lines;
  lines.reserve(static_cast<std::size_t>(document.blockCount()));
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    lines.push_back(stored(block.text()));
  }
  return lines;
}

}  // namespace atelier
