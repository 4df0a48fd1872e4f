/*
 * Runs modal dialogs and exchanges pictures or whole sets of formats with the system clipboard. A
 * message box starts from its decoded style, takes its buttons from a table indexed by answer and
 * maps the clicked button back to its answer. Pictures cross as rows of 32-bit ARGB pixels. A copy
 * of the clipboard holds names and bytes, with PNG standing for Qt's in-memory image, and
 * restoring it rebuilds that image from the PNG.
 */
#include "forms/qt_services.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <iterator>
#include <limits>
#include <memory>

#include "forms/error.h"
#include "forms/screen.h"
#include "qt_text.h"

namespace forms {
namespace {

// The format under which Qt keeps an image that it holds as such rather than as bytes.
const QString s_qtImageFormat = QStringLiteral("application/x-qt-image");
const QString s_pngFormat = QStringLiteral("image/png");

// The text is UTF-8, with & before the shortcut letter.
struct ButtonText {
  std::int32_t answer;
  const char* text;
  QMessageBox::ButtonRole role;
};

// By answer, from 1.
constexpr ButtonText s_buttons[] = {
    {answer::ok, "OK", QMessageBox::AcceptRole},
    {answer::cancel, "Annuler", QMessageBox::RejectRole},
    {answer::abort, "&Abandonner", QMessageBox::RejectRole},
    {answer::retry, "&Réessayer", QMessageBox::AcceptRole},
    {answer::ignore, "&Ignorer", QMessageBox::AcceptRole},
    {answer::yes, "&Oui", QMessageBox::YesRole},
    {answer::no, "&Non", QMessageBox::NoRole},
};

// Lookups use answer - 1, so a row out of place would put the wrong text on a button. The
// assertion below turns that into a build error.
constexpr bool inAnswerOrder() {
  for (std::size_t i = 0; i < std::size(s_buttons); ++i) {
    if (s_buttons[i].answer != static_cast<std::int32_t>(i + 1)) return false;
  }
  return true;
}
static_assert(inAnswerOrder(), "s_buttons is indexed by answer");

QString titleText(std::string_view title) {
  return title.empty() ? QGuiApplication::applicationDisplayName() : detail::shownText(title);
}

QMessageBox::Icon iconOf(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::None: return QMessageBox::NoIcon;
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Information: return QMessageBox::Information;
  }
  // Reached only by a value outside the enumeration.
  return QMessageBox::NoIcon;
}

QClipboard& clipboard() {
  // A plain QCoreApplication, or no application at all, fails the cast: Qt's clipboard needs the
  // GUI one.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    throw std::logic_error("the clipboard needs a QGuiApplication");
  }
  return *QGuiApplication::clipboard();
}

QByteArray pngOf(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // A null image cannot be saved either, so clipboard data that does not convert to an image
  // throws here instead of giving an empty PNG.
  if (!image.save(&buffer, "PNG")) throw std::runtime_error("the clipboard's image cannot be copied");
  return bytes;
}

std::string bytesOf(const QByteArray& bytes) {
  // The explicit size keeps zero bytes inside the data.
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

QWidget* QtServices::dialogParent() const {
  // With no parent set and no active window this is null, and the dialog opens without a parent.
  return dialogParent_ ? dialogParent_.data() : QApplication::activeWindow();
}

// Blocks until the dialog closes. A rejected dialog gives an empty string, which the caller cannot
// tell from an accepted empty line.
std::string QtServices::inputBox(std::string_view prompt, std::string_view title, std::string_view defaultText) {
  QDialog dialog(dialogParent());
  dialog.setWindowTitle(titleText(title));
  // The widgets are children of the dialog, which destroys them when it leaves the stack.
  auto* text = new QLabel(detail::shownText(prompt), &dialog);
  text->setObjectName(QStringLiteral("prompt"));
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  auto* answer = new QLineEdit(detail::shownText(defaultText), &dialog);
  answer->setObjectName(QStringLiteral("answer"));
  answer->setMaxLength(std::numeric_limits<int>::max());
  answer->selectAll();
  auto* buttons = new QDialogButtonBox(Qt::Vertical, &dialog);
  // The local variable answer does not hide answer::ok: a name before :: is looked up among
  // namespaces and types only.
  buttons->addButton(QString::fromUtf8(s_buttons[answer::ok - 1].text), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(QString::fromUtf8(s_buttons[answer::cancel - 1].text), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QGridLayout(&dialog);
  layout->addWidget(text, 0, 0);
  layout->addWidget(buttons, 0, 1);
  layout->addWidget(answer, 1, 0, 1, 2);
  layout->setColumnMinimumWidth(0, 280);
  answer->setFocus();
  // Cancel, Escape and closing the window all reject.
  if (dialog.exec() != QDialog::Accepted) return {};
  return detail::utf8(answer->text());
}

std::int32_t QtServices::messageBox(std::string_view prompt, std::int32_t style, std::string_view title) {
  // Decoded before the box exists, so a bad style throws without showing anything.
  const MessageStyle parts = messageStyle(style);
  QMessageBox box(dialogParent());
  box.setWindowTitle(titleText(title));
  box.setTextFormat(Qt::PlainText);
  box.setText(detail::shownText(prompt));
  box.setIcon(iconOf(parts.icon));
  // Kept in the order of parts.buttons, because defaultButton is an index into that order.
  std::vector<std::pair<QPushButton*, std::int32_t>> answers;
  for (std::int32_t a : parts.buttons) {
    // Answers count from 1: yes is 6 and finds "&Oui" at index 5.
    const ButtonText& b = s_buttons[a - 1];
    answers.emplace_back(box.addButton(QString::fromUtf8(b.text), b.role), a);
  }
  // messageStyle() has already checked this index against the number of buttons.
  box.setDefaultButton(answers[parts.defaultButton].first);
  for (const auto& [button, a] : answers) {
    // Ties Escape and closing the window to the style's own way out, rather than to Qt's choice by
    // role.
    if (a == parts.dismissed) box.setEscapeButton(button);
  }
  box.exec();
  for (const auto& [button, a] : answers) {
    if (button == box.clickedButton()) return a;
  }
  // Covers a box that closed without one of these buttons being clicked.
  return parts.dismissed;
}

void QtServices::beep() { QApplication::beep(); }

std::optional<Picture> QtServices::clipboardPicture() {
  // After the conversion a pixel is one 0xAARRGGBB value. A null image stays null through it, so
  // one test afterwards is enough.
  const QImage image = clipboard().image().convertToFormat(QImage::Format_ARGB32);
  if (image.isNull()) return std::nullopt;
  Picture picture{image.width(), image.height(), {}};
  // Widened before multiplying, so the pixel count is not computed in int.
  picture.pixels.reserve(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y) {
    // Fetched row by row, so nothing depends on the distance between rows in memory.
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    picture.pixels.insert(picture.pixels.end(), line, line + image.width());
  }
  return picture;
}

void QtServices::setClipboardPicture(const Picture& picture) {
  // Checked before the copy, which reads width times height pixels, and before the clipboard is
  // touched.
  if (!picture.wellFormed()) throw Error(ErrorKind::InvalidArgument, "image");
  QImage image(picture.width, picture.height, QImage::Format_ARGB32);
  for (int y = 0; y < picture.height; ++y) {
    std::copy_n(picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture.width, picture.width,
                reinterpret_cast<QRgb*>(image.scanLine(y)));
  }
  clipboard().setImage(image);
}

ClipboardCopy QtServices::copyClipboard() {
  ClipboardCopy copy;
  const QMimeData* data = clipboard().mimeData();
  if (!data) return copy;
  const QStringList formats = data->formats();
  for (const QString& format : formats) {
    if (format == s_qtImageFormat) {
      // Qt's own image format has no portable bytes, so a PNG takes its place. Where the clipboard
      // offers a PNG as well, that one is copied on its own turn and a second entry is avoided.
      if (!formats.contains(s_pngFormat)) {
        copy.formats.emplace_back(detail::utf8(s_pngFormat), bytesOf(pngOf(qvariant_cast<QImage>(data->imageData()))));
      }
    } else {
      copy.formats.emplace_back(detail::utf8(format), bytesOf(data->data(format)));
    }
  }
  return copy;
}

void QtServices::restoreClipboard(const ClipboardCopy& copy) {
  QClipboard& board = clipboard();
  if (copy.empty()) {
    board.clear();
    return;
  }
  // Owned here while it is filled, since qtText() throws on a format name that is not UTF-8. The
  // clipboard then keeps its contents.
  auto data = std::make_unique<QMimeData>();
  for (const auto& [format, bytes] : copy.formats) {
    const QString name = detail::qtText(format);
    const QByteArray content(bytes.data(), static_cast<qsizetype>(bytes.size()));
    data->setData(name, content);
    // Held as an image too, so that the picture reads back from it.
    if (name == s_pngFormat) {
      const QImage image = QImage::fromData(content, "PNG");
      if (!image.isNull()) data->setImageData(image);
    }
  }
  // The clipboard takes ownership of the data.
  board.setMimeData(data.release());
}

float QtServices::twipsPerPixelX() { return screenTwipsPerPixelX(); }
float QtServices::twipsPerPixelY() { return screenTwipsPerPixelY(); }

}  // namespace forms
