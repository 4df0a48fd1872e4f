#include "failure_texts.h"

#include <unistd.h>

#include <cerrno>

#include "environment/module_file_error.h"
#include "recovery_error.h"

namespace atelier {
namespace {

using environment::ModuleFileFailure;
using recovery::Damage;
using recovery::RecordPart;
using recovery::RecoveryFailure;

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

QString recordPartText(RecordPart part) {
  switch (part) {
    case RecordPart::Header: return QStringLiteral("sa première ligne");
    case RecordPart::Path: return QStringLiteral("le chemin");
    case RecordPart::IdentityLine: return QStringLiteral("la ligne d'identité");
    case RecordPart::EncodingLine: return QStringLiteral("la ligne d'encodage");
    case RecordPart::Text: return QStringLiteral("le texte");
    case RecordPart::CheckLine: return QStringLiteral("sa ligne de contrôle");
    case RecordPart::PathLength: return QStringLiteral("la longueur du chemin");
    case RecordPart::TextLength: return QStringLiteral("la longueur du texte");
    case RecordPart::Device: return QStringLiteral("le périphérique");
    case RecordPart::Inode: return QStringLiteral("l'inode");
    case RecordPart::Size: return QStringLiteral("la taille");
    case RecordPart::ModificationTime: return QStringLiteral("la date de modification");
    case RecordPart::ChangeTime: return QStringLiteral("la date de changement d'état");
    case RecordPart::Hash: return QStringLiteral("l'empreinte");
    case RecordPart::Check: return QStringLiteral("le contrôle");
    case RecordPart::Encoding: return QStringLiteral("l'encodage");
    case RecordPart::LineEnds: return QStringLiteral("la fin de ligne");
  }
  return QStringLiteral("une partie");
}

QString damageText(const recovery::RecoveryFailureDetails& d) {
  const QString part = recordPartText(d.part);
  const QString found = QString::fromStdString(d.found);
  switch (d.damage) {
    case Damage::Cut: return QStringLiteral("il est coupé dans %1").arg(part);
    case Damage::WrongLength: return QStringLiteral("%1 n'a pas la longueur que l'en-tête annonce").arg(part);
    case Damage::NotANumber: return QStringLiteral("%1 « %2 » n'est pas un nombre").arg(part, found);
    case Damage::UnknownName: return QStringLiteral("valeur inconnue pour %1 : « %2 »").arg(part, found);
    case Damage::NotARecoveryFile: return QStringLiteral("il ne commence pas par « atelier-recovery »");
    case Damage::UnknownVersion: return QStringLiteral("son en-tête n'est pas de la version 1 du format");
    case Damage::DamagedLine: return QStringLiteral("%1 est endommagée").arg(part);
    case Damage::CheckDoesNotMatch: return QStringLiteral("son contrôle ne correspond pas à son contenu");
    case Damage::BytesAfterCheck: return QStringLiteral("des octets suivent sa ligne de contrôle");
  }
  return QStringLiteral("il est endommagé");
}

QString recoveryProblemText(const recovery::RecoveryError& error) {
  const recovery::RecoveryFailureDetails& d = error.details();
  const QString mode = QStringLiteral("0") + QString::number(d.mode & 07777U, 8);
  const QString owner = QStringLiteral("n'appartient ni à vous (utilisateur %1) ni à root, mais à l'utilisateur %2")
                            .arg(::geteuid())
                            .arg(d.owner);
  const QString notYours =
      QStringLiteral("il n'est pas à vous (utilisateur %1) mais à l'utilisateur %2").arg(::geteuid()).arg(d.owner);
  const QString refused = QStringLiteral("fichier de récupération refusé : ");
  const QString refusedFolder = QStringLiteral("dossier de récupération refusé : ");
  switch (error.failure()) {
    case RecoveryFailure::NoFolder:
      return QStringLiteral("aucun dossier de récupération : ni XDG_STATE_HOME ni le dossier personnel ne sont connus");
    case RecoveryFailure::CannotReachFolder: return withReason("impossible de l'atteindre", d.systemError);
    case RecoveryFailure::CannotCreateFolder: return withReason("impossible de le créer", d.systemError);
    case RecoveryFailure::CannotExamineFolder: return withReason("impossible de l'examiner", d.systemError);
    case RecoveryFailure::LinkNotTrusted:
      return QStringLiteral("ce lien symbolique, sur le chemin du dossier de récupération, ") + owner;
    case RecoveryFailure::FolderAboveNotTrusted:
      return QStringLiteral("ce dossier, au-dessus du dossier de récupération, ") + owner;
    case RecoveryFailure::FolderAboveWritable:
      return QStringLiteral(
                 "ce dossier, au-dessus du dossier de récupération, peut être modifié par son groupe ou "
                 "par les autres (mode %1) et n'est pas un dossier de root muni du bit sticky")
          .arg(mode);
    case RecoveryFailure::FolderIsLink: return refusedFolder + QStringLiteral("c'est un lien symbolique");
    case RecoveryFailure::NotAFolder: return refusedFolder + QStringLiteral("ce n'est pas un dossier");
    case RecoveryFailure::FolderNotYours: return refusedFolder + notYours;
    case RecoveryFailure::FolderNotPrivate:
      return refusedFolder +
             QStringLiteral("son groupe ou les autres peuvent y accéder (mode %1 au lieu de 0700)").arg(mode);
    case RecoveryFailure::CannotCreateLock:
      return d.systemError != 0 ? withReason("impossible d'y créer un fichier de verrou", d.systemError)
                                : QStringLiteral("impossible d'y créer un fichier de verrou");
    case RecoveryFailure::CannotExamineFile:
      return withReason("impossible d'examiner ce fichier de récupération", d.systemError);
    case RecoveryFailure::FileNotRegular: return refused + QStringLiteral("ce n'est pas un fichier ordinaire");
    case RecoveryFailure::FileNotYours: return refused + notYours;
    case RecoveryFailure::FileWritableByOthers:
      return refused + QStringLiteral("son groupe ou les autres peuvent y écrire (mode %1)").arg(mode);
    case RecoveryFailure::FileTooLarge: return refused + QStringLiteral("il est plus grand que tout module");
    case RecoveryFailure::FileGrows: return QStringLiteral("ce fichier de récupération grandit pendant sa lecture");
    case RecoveryFailure::CannotOpenFile:
      return withReason("impossible d'ouvrir ce fichier de récupération", d.systemError);
    case RecoveryFailure::CannotReadFile:
      return withReason("impossible de lire ce fichier de récupération", d.systemError);
    case RecoveryFailure::CannotCreateFile:
      return withReason("impossible d'y créer un fichier de récupération", d.systemError);
    case RecoveryFailure::CannotWriteFile:
      return withReason("impossible d'écrire ce fichier de récupération", d.systemError);
    case RecoveryFailure::CannotRemoveFile:
      return withReason("impossible de supprimer ce fichier de récupération", d.systemError);
    case RecoveryFailure::CannotAdoptFile:
      return withReason("impossible de reprendre ce fichier de récupération", d.systemError);
    case RecoveryFailure::Damaged: return QStringLiteral("ce fichier de récupération est endommagé : ") + damageText(d);
  }
  return QString::fromUtf8(error.what());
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

QString frenchText(const recovery::RecoveryError& error) {
  QString problem = recoveryProblemText(error);
  if (error.details().path.empty()) return problem;
  return QStringLiteral("« %1 » : %2").arg(QString::fromStdString(error.details().path), problem);
}

QString failureText(const std::exception& error) {
  if (const auto* file = dynamic_cast<const environment::ModuleFileError*>(&error)) return frenchText(*file);
  if (const auto* kept = dynamic_cast<const recovery::RecoveryError*>(&error)) return frenchText(*kept);
  return QString::fromUtf8(error.what());
}

}  // namespace atelier
