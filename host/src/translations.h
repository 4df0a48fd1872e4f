// Qt's own texts (file dialogs, standard buttons, the text boxes' context menus) in French, from
// Qt's translations folder; Qt's English stays when the French translations are not installed.
#pragma once

class QCoreApplication;

namespace atelier {

// Answers whether the translations were found and installed.
bool installQtTranslations(QCoreApplication& app);

}  // namespace atelier
