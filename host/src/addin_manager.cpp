/*
 * Shows the registered add-ins in a list and lets the user connect, disconnect or change the
 * start-up flag of the selected one. The dialog works on a snapshot, records_, whose order matches
 * the rows of list_, so a row number is all that ties an entry to its record. Each switch passes
 * the change to the environment, reports a failed status, and then sets the boxes again from what
 * the environment answers, so a refused change doesn't stay ticked.
 */
#include "addin_manager.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

#include "application.h"
#include "failure_texts.h"

namespace atelier {
namespace {

constexpr const char* kTitle = "Gestionnaire de compléments";

// Returns the widget under its own type, so that creating, naming and storing it fit in one
// expression.
template <class W>
W* named(W* widget, const QString& name) {
  widget->setObjectName(name);
  widget->setAccessibleName(name);
  return widget;
}

QString progIdOf(const environment::AddInRecord& record) { return QString::fromStdString(record.progId); }

}  // namespace

AddInManager::AddInManager(environment::Environment& environment, QWidget* parent)
    : QDialog(parent), environment_(environment) {
  setWindowTitle(QString::fromUtf8(kTitle));
  setAccessibleName(QString::fromUtf8(kTitle));
  setObjectName(QStringLiteral("addInManager"));

  auto* listLabel = new QLabel(QStringLiteral("&Compléments disponibles :"), this);
  list_ = named(new QListWidget(this), QStringLiteral("Compléments disponibles"));
  listLabel->setBuddy(list_);
  description_ = named(new QLabel(this), QStringLiteral("Description"));
  description_->setWordWrap(true);
  description_->setTextFormat(Qt::PlainText);
  description_->setMinimumHeight(3 * fontMetrics().height());
  commandLineSafe_ = named(new QCheckBox(QStringLiteral("Sûr en ligne de commande"), this),
                           QStringLiteral("Sûr en ligne de commande"));
  // showSelected() enables the other two boxes but not this one, so it stays read-only.
  commandLineSafe_->setEnabled(false);
  loaded_ = named(new QCheckBox(QStringLiteral("C&hargé"), this), QStringLiteral("Chargé"));
  atStartup_ =
      named(new QCheckBox(QStringLiteral("Charger au &démarrage"), this), QStringLiteral("Charger au démarrage"));
  auto* buttons = named(new QDialogButtonBox(QDialogButtonBox::Close, this), QStringLiteral("Boutons"));
  QPushButton* close = buttons->button(QDialogButtonBox::Close);
  close->setText(QStringLiteral("&Fermer"));
  named(close, QStringLiteral("Fermer"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(listLabel);
  layout->addWidget(list_, 1);
  layout->addWidget(description_);
  layout->addWidget(commandLineSafe_);
  layout->addWidget(loaded_);
  layout->addWidget(atStartup_);
  layout->addWidget(buttons);
  resize(460, 380);

  connect(list_, &QListWidget::currentRowChanged, this, &AddInManager::showSelected);
  // clicked comes only from the user, not from setChecked(), so showSelected() can set the boxes
  // without connecting an add-in or changing its flag.
  connect(loaded_, &QCheckBox::clicked, this, &AddInManager::setLoaded);
  connect(atStartup_, &QCheckBox::clicked, this, &AddInManager::setLoadAtStartup);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  refresh();
}

void AddInManager::refresh() {
  const environment::AddInRecord* current = selected();
  // Copied before records_ is replaced, because current points into it.
  const QString keep = current ? progIdOf(*current) : QString();
  try {
    records_ = environment_.registeredAddIns();
  } catch (const std::exception& e) {
    records_.clear();
    reportFailure(QString::fromUtf8(kTitle),
                  QStringLiteral("Les compléments enregistrés n'ont pas pu être lus :\n%1").arg(failureText(e)));
  }
  // Without the blocker, clearing and filling the list would call showSelected() while rows and
  // records are out of step; hence the explicit call at the end.
  const QSignalBlocker quiet(list_);
  list_->clear();
  // Falls back to the first row: if the kept add-in is third of four, row becomes 2; if it is
  // gone, row stays 0; with no records it is -1, no selection.
  int row = records_.empty() ? -1 : 0;
  for (std::size_t i = 0; i < records_.size(); ++i) {
    const environment::AddInRecord& record = records_[i];
    // Passing list_ appends the item, which keeps row i on records_[i]; sorting the list would
    // break that.
    auto* item = new QListWidgetItem(
        record.displayName.empty() ? progIdOf(record) : QString::fromStdString(record.displayName), list_);
    item->setToolTip(progIdOf(record));
    if (progIdOf(record) == keep) row = static_cast<int>(i);
  }
  list_->setCurrentRow(row);
  showSelected();
}

// The pointer is valid only until refresh() replaces records_. The bounds check also covers rows
// that outnumber the records, as while a failed read is being reported.
const environment::AddInRecord* AddInManager::selected() const {
  const int row = list_->currentRow();
  return row >= 0 && static_cast<std::size_t>(row) < records_.size() ? &records_[static_cast<std::size_t>(row)]
                                                                     : nullptr;
}

void AddInManager::showSelected() {
  const environment::AddInRecord* record = selected();
  for (QCheckBox* box : {commandLineSafe_, loaded_, atStartup_}) box->setChecked(false);
  loaded_->setEnabled(record != nullptr);
  atStartup_->setEnabled(record != nullptr);
  if (!record) {
    description_->setText(records_.empty() ? QStringLiteral("Aucun complément n'est enregistré.") : QString());
    return;
  }
  description_->setText(QString::fromStdString(record->description));
  commandLineSafe_->setChecked(record->commandLineSafe);
  // Asked of the environment each time, as the snapshot isn't used for this state.
  loaded_->setChecked(environment_.isConnected(record->progId));
  atStartup_->setChecked((record->loadBehaviour & environment::loadAtStartup) != 0);
}

void AddInManager::setLoaded(bool loaded) {
  const environment::AddInRecord* record = selected();
  if (!record) return;
  // A copy, so the id doesn't depend on records_ staying unchanged during the call.
  const std::string progId = record->progId;
  const automation::Status status = loaded ? environment_.connect(progId, environment::ConnectMode::AfterStartup)
                                           : environment_.disconnect(progId, environment::DisconnectMode::UserClosed);
  if (!status) {
    reportFailure(QString::fromUtf8(kTitle),
                  (loaded ? QStringLiteral("Le complément n'a pas pu être chargé :\n%1")
                          : QStringLiteral("Le complément n'a pas été déchargé proprement :\n%1"))
                      .arg(frenchText(status)));
  }
  showSelected();
}

void AddInManager::setLoadAtStartup(bool atStartup) {
  const environment::AddInRecord* record = selected();
  if (!record) return;
  const std::string progId = record->progId;
  const automation::Status status = environment_.setLoadAtStartup(progId, atStartup);
  if (!status) {
    reportFailure(QString::fromUtf8(kTitle),
                  QStringLiteral("Le chargement au démarrage n'a pas pu être changé :\n%1").arg(frenchText(status)));
  }
  // The start-up flag is shown from the snapshot, so it must be read again; showSelected() alone
  // would show the old value.
  refresh();
}

}  // namespace atelier
