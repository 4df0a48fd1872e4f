// The texts of what atelier asks when a module file changed on disk behind its back, in one
// place.
#pragma once

#include <QString>

namespace atelier::texts {

// The box's title.
QString fileChangedTitle();
// "Le fichier « NOM » a été modifié par un autre programme."
QString fileModified(const QString& fileName);
// "Le fichier « NOM » a été supprimé par un autre programme."
QString fileDeleted(const QString& fileName);

// The buttons, with their access keys.
QString reloadButton();
QString overwriteButton();
QString saveButton();
QString cancelButton();

}  // namespace atelier::texts
