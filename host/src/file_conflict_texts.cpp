/*
 * Words the boxes shown when a module file conflicts with its tab: one title, two sentences that
 * take the file name, and the button labels.
 */
#include "file_conflict_texts.h"

namespace atelier::texts {

QString fileChangedTitle() { return QStringLiteral("Fichier modifié sur le disque"); }

QString fileModified(const QString& fileName) {
  return QStringLiteral("Le fichier « %1 » a été modifié par un autre programme.").arg(fileName);
}

QString fileDeleted(const QString& fileName) {
  return QStringLiteral("Le fichier « %1 » a été supprimé par un autre programme.").arg(fileName);
}

// The letter after & is the access key, so letters must differ within one box: R, É and A for a
// modified file, E and A for a deleted one.
QString reloadButton() { return QStringLiteral("&Recharger"); }
QString overwriteButton() { return QStringLiteral("&Écraser"); }
QString saveButton() { return QStringLiteral("&Enregistrer"); }
QString cancelButton() { return QStringLiteral("&Annuler"); }

}  // namespace atelier::texts
