#include "failure_texts.h"

#include <cerrno>

#include "environment/module_file_error.h"

namespace atelier {
namespace {

using environment::ModuleFileFailure;

QString withReason(const char* what, int error) {
  return QString::fromUtf8(what) + QStringLiteral(" : ") + systemErrorText(error);
}

QString hexadecimal(std::uint32_t value, int digits) {
  return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

QString problemText(const environment::ModuleFileError& error) {
  const environment::ModuleFileFailureDetails& d = error.details();
  const QString line = QStringLiteral("la ligne de code %1").arg(d.line);
  switch (error.failure()) {
    case ModuleFileFailure::CannotOpen: return withReason("impossible de l'ouvrir", d.systemError);
    case ModuleFileFailure::CannotOpenForWriting:
      return withReason("impossible de l'ouvrir pour y écrire", d.systemError);
    case ModuleFileFailure::CannotRead: return withReason("impossible de le lire", d.systemError);
    case ModuleFileFailure::CannotWrite: return withReason("impossible d'y écrire", d.systemError);
    case ModuleFileFailure::CannotReplace: return withReason("impossible de le remplacer", d.systemError);
    case ModuleFileFailure::CannotResolve: return withReason("impossible de suivre ses liens", d.systemError);
    case ModuleFileFailure::CannotReadAccessList:
      return withReason("impossible de lire sa liste de contrôle d'accès", d.systemError);
    case ModuleFileFailure::CannotCreateTemporary:
      return withReason("impossible de créer un fichier temporaire à côté", d.systemError);
    case ModuleFileFailure::CannotCopyOldBytes:
      return withReason("impossible de copier son ancien contenu à côté", d.systemError);
    case ModuleFileFailure::OldBytesKept:
      return withReason("impossible d'y écrire", d.systemError) +
             QStringLiteral(" ; son ancien contenu est conservé dans « %1 »").arg(QString::fromStdString(d.keptCopy));
    case ModuleFileFailure::MayNotBeWritten:
      return withReason("écriture interdite, le fichier est laissé tel quel", d.systemError);
    case ModuleFileFailure::CannotLock: return withReason("impossible de le verrouiller", d.systemError);
    case ModuleFileFailure::CannotLockTemporary:
      return withReason("impossible de verrouiller son fichier temporaire", d.systemError);
    case ModuleFileFailure::LockedByAnother:
      return QStringLiteral("un autre programme le tient verrouillé ; abandon après %1 ms").arg(d.value);
    case ModuleFileFailure::ReplacedMeanwhile:
      return QStringLiteral("un autre programme l'a remplacé entre-temps, il est laissé tel quel");
    case ModuleFileFailure::CannotSetPermissions:
      return withReason("impossible de lui rendre ses permissions", d.systemError);
    case ModuleFileFailure::IsDirectory: return QStringLiteral("c'est un dossier");
    case ModuleFileFailure::NotRegularFile: return QStringLiteral("ce n'est pas un fichier ordinaire");
    case ModuleFileFailure::TooLarge: return QStringLiteral("il dépasse 1 Gio, ce n'est pas un module");
    case ModuleFileFailure::HoldsNul:
      return QStringLiteral("il contient un octet nul (à la position %1), ce n'est pas un module").arg(d.offset);
    case ModuleFileFailure::LineHoldsNul:
      return line + QStringLiteral(" contient U+0000, qu'un fichier de module ne peut pas contenir");
    case ModuleFileFailure::LineNotUtf8:
      return line + QStringLiteral(" contient l'octet 0x%1, qui n'est pas de l'UTF-8").arg(hexadecimal(d.value, 2));
    case ModuleFileFailure::LineNotInWindows1252:
      return line + QStringLiteral(" contient le caractère U+%1, que Windows-1252 ne peut pas contenir")
                        .arg(hexadecimal(d.value, 4));
    case ModuleFileFailure::HeaderBlockNeverEnds:
      return QStringLiteral("le bloc Begin de l'en-tête ne se termine pas : aucune ligne de code ne peut le suivre");
  }
  return QString::fromStdString(error.problem());
}

}  // namespace

QString systemErrorText(int error) {
  switch (error) {
    case ENOENT: return QStringLiteral("fichier ou dossier introuvable");
    case EACCES:
    case EPERM: return QStringLiteral("permission refusée");
    case EROFS: return QStringLiteral("système de fichiers en lecture seule");
    case ENOSPC: return QStringLiteral("plus de place sur le périphérique");
    case EDQUOT: return QStringLiteral("quota de disque dépassé");
    case EFBIG: return QStringLiteral("fichier trop volumineux");
    case EISDIR: return QStringLiteral("c'est un dossier");
    case ENOTDIR: return QStringLiteral("un élément du chemin n'est pas un dossier");
    case ELOOP: return QStringLiteral("trop de liens symboliques");
    case ENAMETOOLONG: return QStringLiteral("nom trop long");
    case EIO: return QStringLiteral("erreur d'entrée-sortie");
    case EBUSY: return QStringLiteral("périphérique ou ressource occupé");
    case EMFILE:
    case ENFILE: return QStringLiteral("trop de fichiers ouverts");
    case ENOMEM: return QStringLiteral("mémoire insuffisante");
    case EXDEV: return QStringLiteral("lien entre périphériques impossible");
    default: return QStringLiteral("erreur système %1").arg(error);
  }
}

QString frenchText(const environment::ModuleFileError& error) {
  QString problem = problemText(error);
  if (error.file().empty()) return problem;
  return QStringLiteral("« %1 » : %2").arg(QString::fromStdString(error.file()), problem);
}

QString failureText(const std::exception& error) {
  if (const auto* file = dynamic_cast<const environment::ModuleFileError*>(&error)) return frenchText(*file);
  return QString::fromUtf8(error.what());
}

}  // namespace atelier
