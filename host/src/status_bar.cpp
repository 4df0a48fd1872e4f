/*
 * Shows a passing message and the state of one code window in a row of labels. showWindow picks
 * the editor to follow, fills in the file's labels and connects the caret signal to showPosition,
 * which then updates the position alone. Messages run apart from this: say sets the text and a
 * single-shot timer clears it.
 */
#include "status_bar.h"

#include <QLabel>
#include <QSizeGrip>
#include <QTextBlock>
#include <QTimer>

#include "code_editor.h"
#include "code_window.h"

namespace atelier {
namespace {

constexpr int kMessageMs = 6000;
constexpr int kPartMargin = 6;

// Plain text keeps a message containing "<" from being read as markup.
QLabel* part(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->setContentsMargins(kPartMargin, 0, kPartMargin, 0);
  return label;
}

}  // namespace

QString encodingName(const environment::ModuleFile& file) {
  return file.encoding() == environment::Encoding::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1252");
}

// Notes which kinds of end occur, then names the only one or "mixtes": a CRLF file with a stray
// carriage return inside a line counts 1 + 0 + 1 = 2 kinds. With none found, the answer is LF.
QString lineEndsName(const environment::ModuleFile& file) {
  bool crlf = false;
  bool lf = false;
  for (std::size_t i = 0; i < file.lineCount(); ++i) {
    const environment::LineEnd end = file.lineEnd(i);
    crlf = crlf || end == environment::LineEnd::CrLf;
    lf = lf || end == environment::LineEnd::Lf;
  }
  // A carriage return alone ends no line of a module file: the code window shows it inside the
  // line, and a file that ends its lines so is one line full of them.
  bool cr = false;
  for (const std::string& line : file.codeLines()) cr = cr || line.find('\r') != std::string::npos;
  for (const environment::HiddenLine& line : file.hiddenLines()) cr = cr || line.text.find('\r') != std::string::npos;
  const int kinds = int{crlf} + int{lf} + int{cr};
  if (kinds > 1) return QStringLiteral("mixtes");
  if (crlf) return QStringLiteral("CRLF");
  if (cr) return QStringLiteral("CR");
  return QStringLiteral("LF");
}

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) {
  setObjectName(QStringLiteral("statusBar"));
  setAccessibleName(QStringLiteral("Barre d'état"));
  message_ = part(this, "message");
  position_ = part(this, "position");
  encoding_ = part(this, "encoding");
  lineEnds_ = part(this, "lineEnds");
  readOnly_ = part(this, "readOnly");
  readOnly_->setText(QStringLiteral("Lecture seule"));
  encoding_->setToolTip(QStringLiteral("Encodage du fichier"));
  lineEnds_->setToolTip(QStringLiteral("Fins de ligne du fichier"));
  addWidget(message_, 1);
  for (QLabel* label : {position_, encoding_, lineEnds_, readOnly_}) addPermanentWidget(label);
  messageTimer_ = new QTimer(this);
  messageTimer_->setSingleShot(true);
  messageTimer_->setInterval(kMessageMs);
  // The empty message does not start the timer again, so the cycle ends here.
  connect(messageTimer_, &QTimer::timeout, this, [this] { say(QString()); });
  say(QString());
  if (auto* grip = findChild<QSizeGrip*>()) grip->setAccessibleName(QStringLiteral("Redimensionner la fenêtre"));
  // Comes last because it hides labels that must exist by then.
  showWindow(nullptr);
}

void StatusBar::showWindow(EditorCodeWindow* window) {
  // Without this, the editor shown before would go on triggering updates.
  QObject::disconnect(caret_);
  editor_ = window ? window->editor() : nullptr;
  if (editor_) caret_ = connect(editor_, &CodeEditor::cursorPositionChanged, this, &StatusBar::showPosition);
  for (QLabel* label : {position_, encoding_, lineEnds_}) label->setVisible(editor_ != nullptr);
  // A non-null editor_ implies a non-null window, so the order of this test matters.
  readOnly_->setVisible(editor_ && window->readOnly());
  if (!editor_) return;
  // Read once per call: a later change of encoding or line ends shows only after another
  // showWindow.
  encoding_->setText(encodingName(window->module()));
  lineEnds_->setText(lineEndsName(window->module()));
  showPosition();
}

void StatusBar::say(const QString& message) {
  message_->setText(message);
  // Screen readers say the message, or that there is none.
  message_->setAccessibleName(message.isEmpty() ? QStringLiteral("Message") : message);
  // Starting a running timer restarts it, so a message that replaces another gets its full six
  // seconds.
  if (!message.isEmpty()) messageTimer_->start();
}

QString StatusBar::position() const { return position_->text(); }
QString StatusBar::message() const { return message_->text(); }

void StatusBar::showPosition() {
  // The QPointer turns null once the editor is destroyed.
  if (!editor_) return;
  // The caret's place counts UTF-16 units, hence the conversion below: after "a" and one emoji it
  // is 3, but toUcs4 gives 2 characters, so the column is 3.
  const QTextCursor cursor = editor_->textCursor();
  const QTextBlock block = cursor.block();
  // Characters, as GetSelection counts them: one beyond the basic plane is one column, a tab one.
  const qsizetype column = QStringView(block.text()).left(cursor.positionInBlock()).toUcs4().size() + 1;
  // Block numbers start at zero, lines at one.
  position_->setText(QStringLiteral("Ligne %1, colonne %2").arg(block.blockNumber() + 1).arg(column));
}

}  // namespace atelier
