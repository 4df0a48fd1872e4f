/*
 * Turns failures into French sentences for the user. failureText finds the concrete type of an
 * exception and passes it to the matching frenchText; that one gets the bare problem from a switch
 * over the failure code and puts the file, path or subject in front. Problems therefore begin in
 * lower case and carry no final stop, so that they can follow " : ". The switches return from each
 * case, and the line after them serves codes that have no case, mostly with the error's own text.
 * System error numbers are worded by systemErrorText.
 */
#include "failure_texts.h"

#include <unistd.h>

#include <cerrno>

#include "automation/status.h"
#include "environment/module_file_error.h"
#include "recovery_error.h"

namespace atelier {
namespace {

using environment::ModuleFileFailure;
using recovery::Damage;
using recovery::RecordPart;
using recovery::RecoveryFailure;

// Joins what failed and why: with ENOENT, "impossible de le lire" becomes "impossible de le lire :
// fichier ou dossier introuvable". An error of 0 is not left out but reads "erreur système 0", so
// callers that may have no number must test first.
QString withReason(const QString& what, int error) { return what + QStringLiteral(" : ") + systemErrorText(error); }

// Lets the cases pass plain literals. They hold accented letters, hence the explicit UTF-8
// decoding.
QString withReason(const char* what, int error) { return withReason(QString::fromUtf8(what), error); }

// Pads with zeros but never cuts: 0xA in 2 digits gives "0A", 0xE9 in 4 gives "00E9", and 0x1F600
// in 4 stays "1F600".
QString hexadecimal(std::uint32_t value, int digits) {
  return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

// Says what is wrong without naming the file, which frenchText adds. Which fields of the details
// mean something depends on the failure: `value` is a waiting time, a byte or a character
// according to the case.
QString problemText(const environment::ModuleFileError& error) {
  const environment::ModuleFileFailureDetails& d = error.details();
  // Built ahead for the cases about a line of code; it opens their sentence, so their literals
  // start with a space.
  const QString line = QStringLiteral("la ligne de code %1").arg(d.line);
  // There is no default, so a compiler that warns about unhandled enumerators can point out a new
  // failure that has no text here.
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
    // Names a second file, the copy that still holds the old content. The user needs that name to
    // get the text back, so it must stay in the message.
    case ModuleFileFailure::OldBytesKept:
      return withReason("impossible d'y écrire", d.systemError) +
             QStringLiteral(" ; son ancien contenu est conservé dans « %1 »").arg(QString::fromStdString(d.keptCopy));
    case ModuleFileFailure::MayNotBeWritten:
      return withReason("écriture interdite, le fichier est laissé tel quel", d.systemError);
    case ModuleFileFailure::CannotLock: return withReason("impossible de le verrouiller", d.systemError);
    case ModuleFileFailure::CannotLockTemporary:
      return withReason("impossible de verrouiller son fichier temporaire", d.systemError);
    case ModuleFileFailure::LockedByAnother:
      // Here `value` is the time waited, in milliseconds: 2000 gives "abandon après 2000 ms".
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
      // The call to arg binds before the +, so it fills the literal alone and not the line text
      // before it. A `value` of 0xE9 reads "l'octet 0xE9".
      return line + QStringLiteral(" contient l'octet 0x%1, qui n'est pas de l'UTF-8").arg(hexadecimal(d.value, 2));
    case ModuleFileFailure::LineNotInWindows1252:
      // Four digits at least, as code points are usually written: 0x416 reads "U+0416".
      return line + QStringLiteral(" contient le caractère U+%1, que Windows-1252 ne peut pas contenir")
                        .arg(hexadecimal(d.value, 4));
    case ModuleFileFailure::HeaderBlockNeverEnds:
      return QStringLiteral("le bloc Begin de l'en-tête ne se termine pas : aucune ligne de code ne peut le suivre");
  }
  // Reached for a failure that has no case above; the exception's own wording is shown rather than
  // nothing.
  return QString::fromStdString(error.problem());
}

// Each name carries its article, because damageText drops it into the middle or the start of a
// sentence. A new part has to read well in both places.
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

// `part` and `found` go to arg in one call where both are used. That call replaces %1 and %2 in a
// single pass, so a "%1" or "%2" inside the text found in the file is shown as it is.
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
    // The participle is feminine, which suits the parts that are lines ("la ligne d'identité est
    // endommagée"); a masculine part such as "le texte" would need other wording.
    case Damage::DamagedLine: return QStringLiteral("%1 est endommagée").arg(part);
    case Damage::CheckDoesNotMatch: return QStringLiteral("son contrôle ne correspond pas à son contenu");
    case Damage::BytesAfterCheck: return QStringLiteral("des octets suivent sa ligne de contrôle");
  }
  return QStringLiteral("il est endommagé");
}

// Words a recovery failure without its path, which frenchText puts in front. The shared pieces are
// built before the switch even though a given case uses few of them; this runs when something has
// failed, so the cost doesn't matter.
QString recoveryProblemText(const recovery::RecoveryError& error) {
  const recovery::RecoveryFailureDetails& d = error.details();
  // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type: 040750
  // reads "0750" and 041777 reads "01777".
  const QString mode = QStringLiteral("0") + QString::number(d.mode & 07777U, 8);
  // Begins with the verb, so that a case can put its own subject in front. Chained calls to arg
  // work here because numbers bring in no placeholders of their own.
  const QString owner = QStringLiteral("n'appartient ni à vous (utilisateur %1) ni à root, mais à l'utilisateur %2")
                            .arg(::geteuid())
                            .arg(d.owner);
  // Unlike the text above, this one doesn't mention root as an acceptable owner: it is for the
  // recovery folder and files themselves, not for what lies on the way to them.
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
    // The literal ends in a comma and a space because the owner text continues the same sentence.
    case RecoveryFailure::LinkNotTrusted:
      return QStringLiteral("ce lien symbolique, sur le chemin du dossier de récupération, ") + owner;
    case RecoveryFailure::FolderAboveNotTrusted:
      return QStringLiteral("ce dossier, au-dessus du dossier de récupération, ") + owner;
    case RecoveryFailure::FolderAboveWritable:
      return QStringLiteral(
                 "ce dossier, au-dessus du dossier de récupération, peut être modifié par son groupe ou "
                 "par les autres (mode %1) et n'est pas un dossier de root muni du bit sticky")
          .arg(mode);
    // The path in front names the folder itself, so the refusal says first what was refused and
    // then why.
    case RecoveryFailure::FolderIsLink: return refusedFolder + QStringLiteral("c'est un lien symbolique");
    case RecoveryFailure::NotAFolder: return refusedFolder + QStringLiteral("ce n'est pas un dossier");
    case RecoveryFailure::FolderNotYours: return refusedFolder + notYours;
    case RecoveryFailure::FolderNotPrivate:
      return refusedFolder +
             QStringLiteral("son groupe ou les autres peuvent y accéder (mode %1 au lieu de 0700)").arg(mode);
    case RecoveryFailure::CannotCreateLock:
      // A lock can fail without a system error. The test keeps "erreur système 0" out of the
      // message.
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
    // The details of the damage have their own switch, which completes the sentence after the
    // colon.
    case RecoveryFailure::Damaged: return QStringLiteral("ce fichier de récupération est endommagé : ") + damageText(d);
  }
  return QString::fromUtf8(error.what());
}

// The automation layer's failures.

using automation::Entry;
using automation::Failure;
using automation::FailureParameters;

// Puts text in French quotation marks. Empty text is not left out: it shows as an empty pair, so
// callers test for it where a name may be missing.
QString named(const std::string& text) { return QStringLiteral("« %1 »").arg(QString::fromStdString(text)); }

// The identifier arrives in 64 bits and is cut to 32 so that a negative one shows in its usual
// form: -4 reads "0xfffffffc" rather than sixteen digits. Small ones are not padded: 5 reads
// "0x5".
QString dispatchId(std::int64_t id) {
  return QStringLiteral("0x") + QString::number(static_cast<std::uint32_t>(id), 16);
}

// The same form as the mode in recoveryProblemText, for the wider integer that the automation
// parameters carry: 0100664 reads "0664".
QString mode(std::int64_t bits) { return QStringLiteral("0") + QString::number(bits & 07777, 8); }

// InvokeKind's values, as type_info.h gives them.
QString invokeKindName(std::uint8_t kind) {
  // The values are separate bits, but a combination is not taken apart: 3 matches no case and
  // reads "appel".
  switch (kind) {
    case 1: return QStringLiteral("méthode");
    case 2: return QStringLiteral("lecture de propriété");
    case 4: return QStringLiteral("affectation de propriété");
    case 8: return QStringLiteral("affectation de propriété par référence");
    default: return QStringLiteral("appel");
  }
}

// The registries that were read, after "dans" : "le registre « R » ni dans le registre de la machine « M »".
QString registriesRead(const FailureParameters& p) {
  // An empty `registry` means that the machine's registry alone was looked in, and then the "ni"
  // must go too. The result follows "dans" in the caller's sentence, so it has no preposition of
  // its own at the start.
  QString machineWide = QStringLiteral("le registre de la machine ") + named(p.otherRegistry);
  if (p.registry.empty()) return machineWide;
  return QStringLiteral("le registre %1 ni dans %2").arg(named(p.registry), machineWide);
}

// "n'est enregistrée ni dans ... ni dans ..." for the registries that were read.
QString notRegisteredIn(const FailureParameters& p) {
  // Two whole sentences rather than one with an optional piece, because the negation changes:
  // "n'est pas enregistrée dans" for one registry, "n'est enregistrée ni dans … ni dans" for two.
  const QString machineWide = QStringLiteral("le registre de la machine ") + named(p.otherRegistry);
  if (p.registry.empty()) return QStringLiteral("n'est pas enregistrée dans ") + machineWide;
  return QStringLiteral("n'est enregistrée ni dans le registre %1 ni dans %2").arg(named(p.registry), machineWide);
}

// The member of a call: "« Nom » (méthode) de « Interface »".
QString memberOf(const FailureParameters& p) {
  // Needs `member`, `invokeKind` and `name` to be set; in the failures that use it, `name` is what
  // the member belongs to.
  return QStringLiteral("%1 (%2) de %3").arg(named(p.member), invokeKindName(p.invokeKind), named(p.name));
}

// Gives the subject of a sentence about ownership or permissions; the caller appends the rest,
// starting with a space. With Entry::none the quoted file name stands alone.
QString entryText(const FailureParameters& p) {
  switch (p.entry) {
    case Entry::file: return QStringLiteral("le fichier ") + named(p.file);
    case Entry::symbolicLink: return QStringLiteral("le lien symbolique ") + named(p.file);
    case Entry::lockFile: return QStringLiteral("le fichier de verrou ") + named(p.file);
    // "lui" refers to something named earlier in the message, in what frenchText puts before the
    // problem.
    case Entry::folderAbove: return QStringLiteral("le dossier %1 au-dessus de lui").arg(named(p.file));
    case Entry::none: break;
  }
  return named(p.file);
}

QString registryLine(const FailureParameters& p, const QString& problem) {
  return QStringLiteral("fichier de registre %1, ligne %2 : %3").arg(named(p.file), QString::number(p.number), problem);
}

// The parameters are shared by all failures and change meaning with the code: `number` is a
// version, a dispatch identifier, an argument limit, a subscription token, a user, a mode or a
// line. Check the case here before changing what the failing side stores. Cases quote names with «
// » where they use the locals below, and show class and library identifiers bare through p.name.
QString automationText(Failure failure, const FailureParameters& p) {
  const QString file = named(p.file);
  const QString name = named(p.name);
  const QString member = named(p.member);
  // Makes sense only where `number` is a user identifier; for other failures the text is built and
  // left unused. The leading space joins it to entryText.
  const QString owner = QStringLiteral(" appartient à l'utilisateur %1").arg(p.number);
  switch (failure) {
    // Success has an empty text, though frenchText still adds its prefixes if the parameters ask
    // for them.
    case Failure::none: return {};
    // The detail is already a finished sentence and is shown word for word, in whatever language
    // it was written.
    case Failure::described: return QString::fromStdString(p.detail);
    case Failure::outOfMemory: return QStringLiteral("mémoire insuffisante");
    case Failure::unexpectedException: return QStringLiteral("exception inattendue");

    // From here, failures to find or create a class. A programmatic identifier is quoted and a
    // class identifier is not.
    case Failure::progIdNotRegistered:
      return QStringLiteral("aucune classe n'est enregistrée sous %1 dans %2").arg(name, registriesRead(p));
    case Failure::classNotRegistered:
      return QStringLiteral("la classe %1 %2").arg(QString::fromStdString(p.name), notRegisteredIn(p));
    case Failure::typeLibraryNotRegistered:
      return QStringLiteral("la bibliothèque de types %1 version %2 %3")
          .arg(QString::fromStdString(p.name), QString::number(p.number), notRegisteredIn(p));
    case Failure::classNotCreatable:
      return QStringLiteral("la classe %1 %2 ne peut pas être créée")
          .arg(QString::fromStdString(p.name), QString::fromStdString(p.member));
    // The reason is optional: without a detail the sentence ends after the class name, so no colon
    // is left hanging.
    case Failure::classNotProvided:
      return QStringLiteral("%1 ne fournit pas la classe %2").arg(file, QString::fromStdString(p.name)) +
             (p.detail.empty() ? QString() : QStringLiteral(" : ") + QString::fromStdString(p.detail));
    case Failure::progIdNotDispatchable:
      return QStringLiteral("les objets de %1 ne sont pas accessibles par liaison tardive").arg(name);
    case Failure::notAnApplicationObject:
      return QStringLiteral("la classe %1 n'est pas un objet application").arg(QString::fromStdString(p.name));
    case Failure::classNotDispatchable:
      return QStringLiteral("la classe %1 n'est pas accessible par liaison tardive")
          .arg(QString::fromStdString(p.name));
    case Failure::noApplicationMember:
      return QStringLiteral("aucun objet application de %1 n'a de membre nommé %2").arg(name, member);

    // From here, failures of a late-bound call. `number` is the dispatch identifier for the two
    // that have no member name to show.
    case Failure::noMemberWithId:
      return QStringLiteral("%1 n'a pas de membre d'identifiant de répartition %2").arg(name, dispatchId(p.number));
    case Failure::memberCalledWrongWay:
      return QStringLiteral("le membre %1 de %2 ne peut pas être appelé ainsi").arg(dispatchId(p.number), name);
    // `number` is the limit and `count` what was given: 2 and 3 read "prend au plus 2 arguments, 3
    // donnés".
    case Failure::tooManyArguments:
      return QStringLiteral("%1 prend au plus %2 arguments, %3 donnés")
          .arg(memberOf(p), QString::number(p.number), QString::number(p.count));
    case Failure::argumentNotOptional:
      return QStringLiteral("%1 : l'argument %2 n'est pas facultatif").arg(memberOf(p), named(p.argument));
    case Failure::noMemberNamed: return QStringLiteral("%1 n'a pas de membre nommé %2").arg(name, member);
    case Failure::wrongThread:
      return QStringLiteral("un objet de %1 a été appelé depuis un autre fil d'exécution que celui qui l'a créé")
          .arg(name);
    // Four values filled in one call, so that names and type texts can't disturb one another's
    // placeholders. The expected and given types are shown without quotation marks.
    case Failure::argumentTypeMismatch:
      return QStringLiteral("argument %1 de %2 : %3 attendu, %4 donné")
          .arg(named(p.argument), member, QString::fromStdString(p.expected), QString::fromStdString(p.given));
    case Failure::nullSink: return QStringLiteral("abonnement : le récepteur est un objet nul");
    case Failure::noSinkWithCookie:
      // `number` is the subscription's token here.
      return QStringLiteral("désabonnement : aucun récepteur n'est abonné sous le jeton %1").arg(p.number);
    case Failure::sinkUndescribed: return QStringLiteral("le récepteur d'événements ne décrit pas ses membres");
    case Failure::raisesNoEvents: return QStringLiteral("l'objet ne déclenche aucun événement");
    case Failure::lateBoundWithoutObject: return QStringLiteral("une référence en liaison tardive demande un objet");

    // From here, failures to load or register a library, where `file` is its path.
    case Failure::relativeLibraryPath:
      return QStringLiteral("refus de charger %1 : le chemin enregistré d'une bibliothèque doit être absolu").arg(file);
    case Failure::cannotLoadLibrary:
      return QStringLiteral("impossible de charger la bibliothèque %1 : %2")
          .arg(file, QString::fromStdString(p.detail));
    // The detail is the name of the entry point that was not found, not a reason.
    case Failure::notAServer:
      return QStringLiteral("%1 n'est pas un serveur d'automation : il n'a pas de point d'entrée %2")
          .arg(file, QString::fromStdString(p.detail));
    case Failure::serverOfAnotherVersion:
      return QStringLiteral("%1 est un serveur d'une autre version de la couche d'automation").arg(file);
    case Failure::noLibraryNamed: return QStringLiteral("aucune bibliothèque n'est nommée");
    case Failure::cannotMakeLibraryPathAbsolute:
      // The text already holds a QString, so this picks the first withReason and not the one for
      // literals.
      return withReason(QStringLiteral("impossible de rendre absolu le chemin de bibliothèque ") + file, p.systemError);
    case Failure::cannotFindLibrary: return QStringLiteral("la bibliothèque %1 est introuvable").arg(file);
    case Failure::registrationPathNotAbsolute:
      return QStringLiteral("une bibliothèque s'enregistre sous son chemin absolu, pas sous %1").arg(file);
    case Failure::progIdNotWellFormed:
      return QStringLiteral("l'identificateur programmatique %1 contient un blanc ou un caractère de contrôle")
          .arg(name);

    // From here, failures of the registry file as a whole and of its folder. Those that come from
    // a system call end with its reason; the others explain the rule that was broken.
    case Failure::noRegistryPath:
      return QStringLiteral("aucun chemin de registre : définissez AUTOMATION_REGISTRY, XDG_CONFIG_HOME ou HOME");
    case Failure::cannotReachFolder:
      return withReason(QStringLiteral("impossible d'atteindre le dossier ") + file, p.systemError);
    case Failure::notAFolder: return QStringLiteral("%1 n'est pas un dossier").arg(file);
    // Two paths are needed: the folder that is missing and the registry that would lie in it. The
    // remark in brackets tells the user why the folder was not simply made.
    case Failure::registryFolderMissing:
      return QStringLiteral(
                 "le dossier %1 du registre %2 n'existe pas (seul le dossier du registre par défaut est créé)")
          .arg(file, named(p.registry));
    case Failure::cannotCreateFolder:
      return withReason(QStringLiteral("impossible de créer le dossier ") + file, p.systemError);
    case Failure::cannotSetFolderMode:
      return withReason(QStringLiteral("impossible de fixer les permissions du dossier ") + file, p.systemError);
    case Failure::cannotReadRegistry:
      return withReason(QStringLiteral("impossible de lire le fichier de registre ") + file, p.systemError);
    case Failure::cannotWrite: return withReason(QStringLiteral("impossible d'écrire dans ") + file, p.systemError);
    case Failure::cannotCreateTemporary:
      return withReason(QStringLiteral("impossible de créer un fichier temporaire à côté de ") + file, p.systemError);
    case Failure::cannotReplaceRegistry:
      return withReason(QStringLiteral("impossible de remplacer le fichier de registre ") + file, p.systemError);
    case Failure::cannotOpenLockFile:
      return withReason(QStringLiteral("impossible d'ouvrir le fichier de verrou ") + file, p.systemError);
    case Failure::cannotLock: return withReason(QStringLiteral("impossible de verrouiller ") + file, p.systemError);
    case Failure::systemRegistryRootOnly:
      return QStringLiteral("seul root peut écrire le registre de la machine %1").arg(file);
    case Failure::badRegistryKey:
      return QStringLiteral(
                 "clé de registre %1 : un chemin de clé n'est pas vide, ne contient aucun caractère de "
                 "contrôle et ne commence ni ne finit par un blanc")
          .arg(name);
    // The detail holds the closing line that was expected, shown so that the user can recognise
    // it.
    case Failure::registryNotClosed:
      return QStringLiteral("le fichier de registre %1 est tronqué : il ne se termine pas par sa ligne de clôture %2")
          .arg(file, named(p.detail));
    // The announced count travels as text in `name` and the real one in `count`: "12" and 9 read
    // "compte 12 enregistrements, le fichier en contient 9".
    case Failure::registryMiscounted:
      return QStringLiteral(
                 "le fichier de registre %1 est tronqué : sa ligne de clôture compte %2 enregistrements, "
                 "le fichier en contient %3")
          .arg(file, QString::fromStdString(p.name), QString::number(p.count));

    // From here, errors in the content of a registry file, each with its line through
    // registryLine. They describe the form expected where they can, since the user may have
    // written the file by hand.
    case Failure::lineNotAnIdentifier:
      return registryLine(
          p,
          QStringLiteral("%1 n'est pas un identifiant de la forme {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}").arg(name));
    case Failure::lineNotAClassIdentifier:
      return registryLine(p, QStringLiteral("%1 n'est pas un identifiant de classe").arg(name));
    case Failure::lineNotAVersion:
      return registryLine(p, QStringLiteral("%1 n'est pas un numéro de version").arg(name));
    case Failure::sectionHeaderUnclosed:
      return registryLine(p, QStringLiteral("un en-tête de section se termine par « ] »"));
    case Failure::sectionHeaderMalformed:
      return registryLine(p, QStringLiteral("un en-tête de section s'écrit [type nom]"));
    case Failure::typeLibraryHeaderMalformed:
      return registryLine(
          p, QStringLiteral("une section de bibliothèque de types s'écrit [typelib {id} majeure.mineure]"));
    case Failure::unknownSectionKind:
      return registryLine(p, QStringLiteral("type de section inconnu %1 (class, progid, typelib ou key)").arg(name));
    case Failure::classTwice:
      return registryLine(p, QStringLiteral("la classe %1 apparaît deux fois").arg(QString::fromStdString(p.name)));
    case Failure::progIdTwice:
      return registryLine(
          p,
          QStringLiteral("l'identificateur programmatique %1 apparaît deux fois").arg(QString::fromStdString(p.name)));
    // Identifiers and keys that appear twice are shown bare, while values are quoted through
    // `member`.
    case Failure::keyTwice:
      return registryLine(p, QStringLiteral("la clé %1 apparaît deux fois").arg(QString::fromStdString(p.name)));
    case Failure::typeLibraryTwice:
      return registryLine(
          p, QStringLiteral("la bibliothèque de types %1 apparaît deux fois").arg(QString::fromStdString(p.name)));
    case Failure::valueBeforeSection:
      return registryLine(p, QStringLiteral("une valeur précède tout en-tête de section"));
    case Failure::expectedNameAndValue: return registryLine(p, QStringLiteral("« nom = valeur » attendu"));
    case Failure::expectedValueName: return registryLine(p, QStringLiteral("nom de valeur attendu"));
    case Failure::valueTwiceInKey:
      return registryLine(
          p,
          QStringLiteral("la valeur %1 apparaît deux fois dans la clé %2").arg(member, QString::fromStdString(p.name)));
    case Failure::valueTwiceInSection:
      return registryLine(p, QStringLiteral("la valeur %1 apparaît deux fois dans cette section").arg(member));
    case Failure::textAfterQuote: return registryLine(p, QStringLiteral("texte inattendu après le guillemet fermant"));
    // The upper bound is 2^32 - 1, the largest unsigned 32-bit number.
    case Failure::malformedValue:
      return registryLine(p, QStringLiteral("une valeur est un texte entre guillemets ou un nombre de 0 à 4294967295"));
    case Failure::malformedHexEscape:
      return registryLine(p, QStringLiteral("\\x est suivi de deux chiffres hexadécimaux"));
    // The C++ literal ends in one real backslash, and the name follows it directly: "q" reads
    // "\q".
    case Failure::unknownEscape:
      return registryLine(p, QStringLiteral("séquence d'échappement inconnue \\") + QString::fromStdString(p.name));
    case Failure::unclosedQuote:
      return registryLine(p, QStringLiteral("un texte entre guillemets n'a pas de guillemet fermant"));
    case Failure::sectionLacksValue:
      return registryLine(p, QStringLiteral("la section n'a pas de valeur %1").arg(member));
    case Failure::valueNotQuotedText:
      return registryLine(p, QStringLiteral("%1 doit être un texte entre guillemets").arg(member));
    case Failure::unknownValue:
      return registryLine(p, QStringLiteral("valeur %1 inconnue dans cette section").arg(member));

    // From here, refusals over who owns or may change an entry. For user 1000 this one reads "le
    // fichier « F » appartient à l'utilisateur 1000, pas à root".
    case Failure::ownerNotRoot: return entryText(p) + owner + QStringLiteral(", pas à root");
    // `number` is the owner and `count` the user running the program, both taken from the
    // parameters; the recovery texts ask geteuid for the latter.
    case Failure::ownerNeitherYouNorRoot:
      return entryText(p) + owner + QStringLiteral(", ni à vous (utilisateur %1) ni à root").arg(p.count);
    // `number` is now the mode, so the owner text built above must not be used in this case or the
    // next.
    case Failure::writableByOthers:
      return entryText(p) +
             QStringLiteral(" est modifiable par son groupe ou par d'autres (mode %1)").arg(mode(p.number));
    case Failure::folderWritableByOthers:
      return entryText(p) + QStringLiteral(
                                " est modifiable par son groupe ou par d'autres (mode %1) et n'est pas un "
                                "dossier de root au bit collant")
                                .arg(mode(p.number));
    case Failure::cannotExamineFolder:
      return withReason(QStringLiteral("impossible d'examiner le dossier ") + file, p.systemError);
    case Failure::cannotReachFolderOf:
      return withReason(QStringLiteral("impossible d'atteindre le dossier de ") + file, p.systemError);
    case Failure::cannotExamine: return withReason(QStringLiteral("impossible d'examiner ") + file, p.systemError);
    case Failure::cannotReadLink:
      return withReason(QStringLiteral("impossible de lire le lien symbolique ") + file, p.systemError);
    // Names no file: "ses" leans on the subject that frenchText puts in front.
    case Failure::endlessLinks: return QStringLiteral("ses liens symboliques mènent de l'un à l'autre sans fin");
    case Failure::notARegularFile: return entryText(p) + QStringLiteral(" n'est pas un fichier ordinaire");
    case Failure::lockFileIsLink: return QStringLiteral("le fichier de verrou %1 est un lien symbolique").arg(file);
  }
  // For a failure without a case; if the detail is empty too, the message is reduced to its
  // prefixes.
  return QString::fromStdString(p.detail);
}

}  // namespace

// Words the usual errno values in French itself, because the system's own messages follow the
// process's locale and may come out in another language. The texts must read well after "… : ", so
// they start in lower case.
QString systemErrorText(int error) {
  switch (error) {
    case ENOENT: return QStringLiteral("fichier ou dossier introuvable");
    // Both numbers mean a refusal to the user, so they share one text; the number itself is lost.
    // The two limits on open files, the process's and the system's, are joined in the same way
    // below.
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
    // Keeps the number so that it can still be looked up: 22 reads "erreur système 22".
    default: return QStringLiteral("erreur système %1").arg(error);
  }
}

// Puts the file in front when there is one: "« a.bas » : c'est un dossier". Both pieces go to arg
// in one call, so a file name that contains "%2" is printed as it is.
QString frenchText(const environment::ModuleFileError& error) {
  QString problem = problemText(error);
  if (error.file().empty()) return problem;
  return QStringLiteral("« %1 » : %2").arg(QString::fromStdString(error.file()), problem);
}

// Same form as for module files, but the path comes from the details. It is empty when there was
// nothing to name, such as when no recovery folder could be determined.
QString frenchText(const recovery::RecoveryError& error) {
  QString problem = recoveryProblemText(error);
  if (error.details().path.empty()) return problem;
  return QStringLiteral("« %1 » : %2").arg(QString::fromStdString(error.details().path), problem);
}

// Builds the message from the inside out: the problem, then what was refused, then what the whole
// concerns. With a refused library L concerning C, it reads "« C » : refus de la bibliothèque « L
// » : …". Swapping the two steps would swap the prefixes.
QString frenchText(const automation::Status& status) {
  const FailureParameters& p = status.parameters();
  QString text = automationText(status.failure(), p);
  if (p.refused != automation::Refused::nothing) {
    // There are two wordings only: any refusal that is not of a library is worded as one of a
    // registry, so a new kind needs its own branch.
    text = (p.refused == automation::Refused::library ? QStringLiteral("refus de la bibliothèque ")
                                                      : QStringLiteral("refus du registre ")) +
           named(p.subject) + QStringLiteral(" : ") + text;
  }
  // Goes on last, so that it opens the sentence whether or not something was refused.
  if (!p.concerning.empty()) text = named(p.concerning) + QStringLiteral(" : ") + text;
  return text;
}

// Recovers the concrete type from the base reference, which is what a catch of std::exception has
// in hand. Other exceptions show their what() text, read as UTF-8 and not translated. A new
// exception type with French wording needs a cast here, before that fallback.
QString failureText(const std::exception& error) {
  if (const auto* file = dynamic_cast<const environment::ModuleFileError*>(&error)) return frenchText(*file);
  if (const auto* kept = dynamic_cast<const recovery::RecoveryError*>(&error)) return frenchText(*kept);
  if (const auto* failure = dynamic_cast<const automation::Error*>(&error)) return frenchText(failure->status());
  return QString::fromUtf8(error.what());
}

}  // namespace atelier
