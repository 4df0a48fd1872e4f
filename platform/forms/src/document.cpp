#include "forms/document.h"

#include <QApplication>
#include <QResizeEvent>
#include <algorithm>
#include <stdexcept>

#include "forms/command_button.h"
#include "forms/error.h"
#include "forms/label.h"
#include "forms/list_box.h"
#include "forms/text_box.h"
#include "forms/twips.h"
#include "handlers.h"
#include "qt_text.h"

namespace forms {

// The root widget tells its document of every resize.
class DocumentRoot final : public QWidget {
public:
  explicit DocumentRoot(Document* owner) : owner_(owner) {}
  void release() noexcept { owner_ = nullptr; }

protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (owner_) owner_->resized();
  }

private:
  Document* owner_;
};

namespace {

QWidget* newRoot(Document* owner) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    throw std::logic_error("a forms document needs a QApplication");
  }
  return new DocumentRoot(owner);
}

// 8.25 points at 96 per inch, the platform's default text size.
constexpr int documentTextPixels = 11;

}  // namespace

Document::Document(std::string name, std::int32_t designWidth, std::int32_t designHeight)
    : name_(std::move(name)), designWidth_(designWidth), designHeight_(designHeight) {
  const QSize size(dipsFromTwips(static_cast<float>(designWidth)), dipsFromTwips(static_cast<float>(designHeight)));
  const QString qtName = detail::qtText(name_);
  root_ = newRoot(this);
  root_->setObjectName(qtName);
  root_->setAccessibleName(qtName);
  QFont font = QApplication::font();
  font.setPixelSize(documentTextPixels);
  root_->setFont(font);
  root_->resize(size);
}

Document::~Document() {
  // The derived document is gone already: no handler may run from here on.
  closing_ = true;
  controls_.clear();
  if (root_) {
    auto* root = static_cast<DocumentRoot*>(root_.data());
    root->release();
    if (detail::runningHandlers() > 0) {
      root->hide();
      root->deleteLater();
    } else {
      delete root;
    }
  }
}

float Document::ScaleWidth() const { return root_ ? twipsFromDips(root_->contentsRect().width()) : 0.0f; }
float Document::ScaleHeight() const { return root_ ? twipsFromDips(root_->contentsRect().height()) : 0.0f; }

void Document::setMinWidth(std::int32_t twips) {
  if (twips < 0) throw Error(ErrorKind::InvalidPropertyValue, "MinWidth");
  minWidth_ = twips;
}

void Document::created() {
  if (created_) return;
  created_ = true;
  const detail::RunningHandler running;
  guardEvent([this] { Initialize(); });
}

void Document::resized() {
  if (!created_ || closing_) return;
  const detail::RunningHandler running;
  guardEvent([this] { Resize(); });
}

template <class C>
C& Document::add(std::string name, float left, float top, float width, float height) {
  if (!root_) throw std::logic_error("the document " + name_ + " has lost its widget");
  std::unique_ptr<C> control(new C(*this, std::move(name)));
  control->Move(left, top, width, height);
  C& added = *control;
  controls_.push_back(std::move(control));
  tabOrder_.push_back(&added);
  applyTabOrder();
  return added;
}

TextBox& Document::addTextBox(std::string name, float left, float top, float width, float height) {
  return add<TextBox>(std::move(name), left, top, width, height);
}
ListBox& Document::addListBox(std::string name, float left, float top, float width, float height) {
  return add<ListBox>(std::move(name), left, top, width, height);
}
CommandButton& Document::addCommandButton(std::string name, float left, float top, float width, float height) {
  return add<CommandButton>(std::move(name), left, top, width, height);
}
Label& Document::addLabel(std::string name, float left, float top, float width, float height) {
  return add<Label>(std::move(name), left, top, width, height);
}

std::int32_t Document::tabIndexOf(const Control& control) const {
  const auto found = std::find(tabOrder_.begin(), tabOrder_.end(), &control);
  return static_cast<std::int32_t>(found - tabOrder_.begin());
}

void Document::moveInTabOrder(const Control& control, std::size_t index) {
  const auto found = std::find(tabOrder_.begin(), tabOrder_.end(), &control);
  Control* moved = *found;
  tabOrder_.erase(found);
  tabOrder_.insert(tabOrder_.begin() + static_cast<std::ptrdiff_t>(std::min(index, tabOrder_.size())), moved);
  applyTabOrder();
}

void Document::applyTabOrder() {
  if (!root_) return;
  // The controls follow the root in the chain, in order, so that Tab leaves the document after
  // the last of them. Qt links nothing to or from a widget that takes no focus (labels, the
  // root), and takes links that Tab would follow anyway for done: the root takes the focus for
  // as long as the chain is relinked.
  const Qt::FocusPolicy policy = root_->focusPolicy();
  root_->setFocusPolicy(Qt::TabFocus);
  QWidget* previous = root_;
  for (Control* control : tabOrder_) {
    QWidget* w = control->widget();
    if (w && w->focusPolicy() != Qt::NoFocus) {
      QWidget::setTabOrder(previous, w);
      previous = w;
    }
  }
  root_->setFocusPolicy(policy);
}

}  // namespace forms
