#include "report_mark.h"

#include <QEvent>
#include <QPainter>

namespace ardemix {
namespace {

// The line keeps to the bottom of its zone, inside the frame, whatever size the layout gives it.
class MarkLine final : public QWidget {
public:
  explicit MarkLine(QWidget* zone) : QWidget(zone) {
    setObjectName(QString::fromLatin1(ReportMark::kObjectName));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    zone->installEventFilter(this);
    follow();
    hide();
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && event->type() == QEvent::Resize) follow();
    return false;
  }
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor::fromRgb(kReportColor)); }

private:
  void follow() {
    const QWidget* zone = parentWidget();
    constexpr int kInset = 2;
    constexpr int kThickness = 2;
    setGeometry(kInset, zone->height() - kInset - kThickness, std::max(0, zone->width() - 2 * kInset), kThickness);
  }
};

}  // namespace

ReportMark::ReportMark(forms::TextBox& first, forms::TextBox& second)
    : zones_{{{&first, new MarkLine(first.widget())}, {&second, new MarkLine(second.widget())}}},
      savedForeColor_(first.ForeColor()) {}

ReportMark::Zone& ReportMark::zoneOf(const forms::TextBox& box) { return zones_[zones_[0].box == &box ? 0 : 1]; }

void ReportMark::clear() {
  if (!marked_) return;
  Zone& zone = zoneOf(*marked_);
  if (zone.line) zone.line->hide();
  marked_->setToolTipText(savedToolTip_);
  marked_->setForeColor(savedForeColor_);
  marked_ = nullptr;
}

void ReportMark::update(forms::TextBox& zone, const EvalReports& reports) {
  if (marked_ != &zone) clear();
  if (reports.empty()) {
    clear();
    return;
  }
  if (!marked_) {
    savedToolTip_ = zone.ToolTipText();
    savedForeColor_ = zone.ForeColor();
  }
  zone.setToolTipText(reports.toolTip());
  zone.setForeColor(kReportColor);
  marked_ = &zone;
  Zone& marked = zoneOf(zone);
  if (marked.line) {
    marked.line->show();
    marked.line->raise();
  }
}

}  // namespace ardemix
