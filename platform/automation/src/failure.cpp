/*
 * Turns a Failure and its parameters into an English sentence. englishText calls text, which tries
 * three wordings in order: a refusal when `refused` is set, then a fault in a line of a registry
 * file, then its own switch. The two helpers for the first wordings return an empty string for a
 * failure they do not know. One parameter field can mean different things for different failures,
 * so whoever reports a failure must fill the fields that its case reads.
 */
#include "automation/failure.h"

#include <charconv>
#include <cstring>

namespace automation {
namespace {

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// `error` is an errno value saved when the call failed. It is passed in as a parameter because
// errno itself may have changed by the time the text is made.
std::string withReason(const std::string& what, const std::string& file, int error) {
  return what + " '" + file + "': " + std::strerror(error);
}

// The cast to 32 bits shows a negative identifier in two's complement: -4 becomes 0xfffffffc
// rather than -0x4. That is at most eight digits, so the buffer cannot run out. to_chars writes no
// terminating null, hence the string is built up to r.ptr.
std::string hexadecimal(std::int64_t id) {
  char buffer[16];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint32_t>(id), 16);
  return "0x" + std::string(buffer, r.ptr);
}

// The mask keeps the permission, set-id and sticky bits and drops the file type, so a mode of
// 0100664 reads as 0664. Twelve bits make at most four octal digits, which fit the buffer.
std::string octal(std::int64_t mode) {
  char digits[8];
  const auto r = std::to_chars(digits, digits + sizeof digits, static_cast<unsigned>(mode & 07777), 8);
  return "0" + std::string(digits, r.ptr);
}

// InvokeKind's values, as type_info.h gives them.
const char* invokeKindName(std::uint8_t kind) {
  // The kinds are separate bits, so a value that combines some of them, such as 1 | 2 = 3, matches
  // no case and reads as "call".
  switch (kind) {
    case 1: return "method";
    case 2: return "property get";
    case 4: return "property put";
    case 8: return "property put by reference";
    default: return "call";
  }
}

// An empty `registry` means that there is just the machine-wide one to name; otherwise the text
// names both places.
std::string registries(const FailureParameters& p) {
  const std::string machineWide = "the machine-wide registry '" + p.otherRegistry + "'";
  return p.registry.empty() ? machineWide : "the registry '" + p.registry + "' or " + machineWide;
}

// A member as a call names it: "'Name' (method) of 'Interface'".
std::string memberOf(const FailureParameters& p) {
  return quoted(p.member) + " (" + invokeKindName(p.invokeKind) + ") of " + quoted(p.name);
}

// Names what was examined, so that the wordings of a refusal can share one subject. "above it"
// refers back to the library or registry that text() has already named at the start of the
// sentence.
std::string entryText(const FailureParameters& p) {
  switch (p.entry) {
    case Entry::file: return "the file '" + p.file + "'";
    case Entry::symbolicLink: return "the symbolic link '" + p.file + "'";
    case Entry::lockFile: return "the lock file '" + p.file + "'";
    case Entry::folderAbove: return "the folder '" + p.file + "' above it";
    case Entry::none: break;
  }
  // Reached when no kind of entry was given: the path is then quoted without a noun.
  return quoted(p.file);
}

// What a refusal finds wrong, or "" when `failure` is no refusal.
std::string refusalProblem(Failure failure, const FailureParameters& p) {
  // Put together before the switch, but right only for the two ownership cases, where `number` is
  // the owner's user id. In the two cases about writing, `number` holds the file mode instead.
  const std::string owner = " is owned by user " + std::to_string(p.number);
  switch (failure) {
    case Failure::ownerNotRoot: return entryText(p) + owner + ", not by root";
    case Failure::ownerNeitherYouNorRoot:
      // Here `count` is no count but the user id of the reader addressed as "you". With number
      // 1001 and count 1000 the text says the entry is owned by user 1001, neither by you (user
      // 1000) nor by root.
      return entryText(p) + owner + ", neither by you (user " + std::to_string(p.count) + ") nor by root";
    case Failure::writableByOthers:
      return entryText(p) + " may be written by its group or by others (mode " + octal(p.number) + ")";
    case Failure::folderWritableByOthers:
      return entryText(p) + " may be written by its group or by others (mode " + octal(p.number) +
             ") and is not root's folder with the sticky bit";
    case Failure::cannotExamineFolder: return withReason("cannot examine the folder", p.file, p.systemError);
    case Failure::cannotReachFolderOf: return withReason("cannot reach the folder of", p.file, p.systemError);
    case Failure::cannotExamine: return withReason("cannot examine", p.file, p.systemError);
    case Failure::cannotReadLink: return withReason("cannot read the symbolic link", p.file, p.systemError);
    case Failure::endlessLinks: return "its symbolic links lead on and on";
    case Failure::notARegularFile: return entryText(p) + " is not a regular file";
    case Failure::lockFileIsLink: return "the lock file '" + p.file + "' is a symbolic link";
    // The empty result stands for "no refusal", so a new refusal needs a case here, or the text
    // after the colon in text() stays empty.
    default: return {};
  }
}

// What is wrong with a line of a registry file, or "" when `failure` is about no line.
std::string lineProblem(Failure failure, const FailureParameters& p) {
  // `name` holds the offending text or the record's name, and `member` holds the name of a value.
  // The file and line number are left out here because text() puts them in front.
  switch (failure) {
    case Failure::lineNotAnIdentifier:
      return quoted(p.name) + " is not an identifier of the form {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
    case Failure::lineNotAClassIdentifier: return quoted(p.name) + " is not a class identifier";
    case Failure::lineNotAVersion: return quoted(p.name) + " is not a version number";
    case Failure::sectionHeaderUnclosed: return "a section header ends with ']'";
    case Failure::sectionHeaderMalformed: return "a section header reads [kind name]";
    case Failure::typeLibraryHeaderMalformed: return "a type library section reads [typelib {id} major.minor]";
    case Failure::unknownSectionKind: return "unknown section kind '" + p.name + "' (class, progid, typelib or key)";
    case Failure::classTwice: return "class " + p.name + " appears twice";
    case Failure::progIdTwice: return "programmatic identifier " + p.name + " appears twice";
    case Failure::keyTwice: return "key " + p.name + " appears twice";
    case Failure::typeLibraryTwice: return "type library " + p.name + " appears twice";
    case Failure::valueBeforeSection: return "a value stands before any section header";
    case Failure::expectedNameAndValue: return "expected 'name = value'";
    case Failure::expectedValueName: return "expected a value name";
    case Failure::valueTwiceInKey: return "value '" + p.member + "' appears twice in key " + p.name;
    case Failure::valueTwiceInSection: return "value '" + p.member + "' appears twice in this section";
    case Failure::textAfterQuote: return "unexpected text after the closing quote";
    // The upper limit is 2^32 - 1, the largest number that the parser's 32-bit unsigned value can
    // hold.
    case Failure::malformedValue: return "a value is a quoted string or a number from 0 to 4294967295";
    case Failure::malformedHexEscape: return "\\x is followed by two hexadecimal digits";
    case Failure::unknownEscape: return "unknown escape \\" + p.name;
    case Failure::unclosedQuote: return "a quoted text has no closing quote";
    case Failure::sectionLacksValue: return "the section has no '" + p.member + "' value";
    case Failure::valueNotQuotedText: return quoted(p.member) + " is a quoted text";
    case Failure::unknownValue: return "unknown value '" + p.member + "' in this section";
    // text() takes the empty result as the sign to go on to its own switch. A new line failure
    // without a case here would therefore lose its file and line prefix.
    default: return {};
  }
}

std::string text(Failure failure, const FailureParameters& p) {
  // Tested first because the wording of a refusal depends on what was refused, which the failure
  // alone does not tell. The `subject` is the library or registry turned down, while `file` is the
  // entry found at fault, perhaps a folder above it.
  if (p.refused != Refused::nothing) {
    const char* what = p.refused == Refused::library ? "the library '" : "the registry '";
    return std::string("refusing ") + what + p.subject + "': " + refusalProblem(failure, p);
  }
  // For these failures `number` is the line number, as the parser's fail() sets it.
  if (std::string problem = lineProblem(failure, p); !problem.empty())
    return "registry file '" + p.file + "', line " + std::to_string(p.number) + ": " + problem;
  switch (failure) {
    case Failure::none: return {};
    // The text was worded elsewhere and passes through unchanged.
    case Failure::described: return p.detail;
    case Failure::outOfMemory: return "out of memory";
    case Failure::unexpectedException: return "unexpected exception";

    case Failure::progIdNotRegistered: return "no class is registered under '" + p.name + "' in " + registries(p);
    case Failure::classNotRegistered: return "class " + p.name + " is not registered in " + registries(p);
    case Failure::typeLibraryNotRegistered:
      return "type library " + p.name + " version " + std::to_string(p.number) + " is not registered in " +
             registries(p);
    case Failure::classNotCreatable: return "class " + p.name + " " + p.member + " is not creatable";
    case Failure::classNotProvided:
      // The detail is optional; the colon is added only when there is something to follow it.
      return quoted(p.file) + " does not provide the class " + p.name + (p.detail.empty() ? "" : ": " + p.detail);
    case Failure::progIdNotDispatchable: return "objects of '" + p.name + "' cannot be reached by dispatch";
    case Failure::notAnApplicationObject: return "class " + p.name + " is not an application object";
    case Failure::classNotDispatchable: return "class " + p.name + " cannot be reached by dispatch";
    case Failure::noApplicationMember:
      return "no application object of '" + p.name + "' has a member named '" + p.member + "'";

    case Failure::noMemberWithId:
      return quoted(p.name) + " has no member with dispatch identifier " + hexadecimal(p.number);
    case Failure::memberCalledWrongWay:
      return "member " + hexadecimal(p.number) + " of '" + p.name + "' cannot be called that way";
    case Failure::tooManyArguments:
      // `number` is the limit and `count` is what the caller gave, as prepareCall fills them:
      // three arguments for a member with two parameters read "takes at most 2 arguments, 3
      // given".
      return memberOf(p) + " takes at most " + std::to_string(p.number) + " arguments, " + std::to_string(p.count) +
             " given";
    case Failure::argumentNotOptional: return memberOf(p) + ": argument '" + p.argument + "' is not optional";
    case Failure::noMemberNamed: return quoted(p.name) + " has no member named '" + p.member + "'";
    case Failure::wrongThread:
      return "an object of '" + p.name + "' was called from a thread other than the one that created it";
    case Failure::argumentTypeMismatch:
      return "argument '" + p.argument + "' of '" + p.member + "': " + p.expected + " expected, " + p.given + " given";
    case Failure::nullSink: return "advise: the sink is a null object";
    case Failure::noSinkWithCookie: return "unadvise: no sink is advised with cookie " + std::to_string(p.number);
    case Failure::sinkUndescribed: return "the event sink has no description of its members";
    case Failure::raisesNoEvents: return "the object raises no events";
    case Failure::lateBoundWithoutObject: return "a late-bound handle needs an object";

    case Failure::relativeLibraryPath:
      return "refusing to load '" + p.file + "': a registered library path must be absolute";
    case Failure::cannotLoadLibrary: return "cannot load the library '" + p.file + "': " + p.detail;
    case Failure::notAServer:
      // Here `detail` is not a sentence but the name of the entry point that was not found.
      return quoted(p.file) + " is not an automation server: it has no " + p.detail + " entry point";
    case Failure::serverOfAnotherVersion:
      return quoted(p.file) + " is a server of another version of the automation layer";
    case Failure::noLibraryNamed: return "no library named";
    case Failure::cannotMakeLibraryPathAbsolute:
      return "cannot make the library path '" + p.file + "' absolute: " + p.detail;
    case Failure::cannotFindLibrary: return "cannot find the library '" + p.file + "'";
    case Failure::registrationPathNotAbsolute:
      return "a library registers under its absolute path, not '" + p.file + "'";
    case Failure::progIdNotWellFormed:
      return "the programmatic identifier '" + p.name + "' holds a blank or a control character";

    case Failure::noRegistryPath: return "no registry path: set AUTOMATION_REGISTRY, XDG_CONFIG_HOME or HOME";
    case Failure::cannotReachFolder: return withReason("cannot reach the folder", p.file, p.systemError);
    case Failure::notAFolder: return quoted(p.file) + " is not a folder";
    case Failure::registryFolderMissing:
      return "the folder '" + p.file + "' of the registry '" + p.registry +
             "' does not exist (only the default registry's folder is created)";
    case Failure::cannotCreateFolder: return withReason("cannot create the folder", p.file, p.systemError);
    case Failure::cannotSetFolderMode: return withReason("cannot set the mode of the folder", p.file, p.systemError);
    case Failure::cannotReadRegistry: return withReason("cannot read the registry file", p.file, p.systemError);
    case Failure::cannotWrite: return withReason("cannot write", p.file, p.systemError);
    case Failure::cannotCreateTemporary:
      return withReason("cannot create a temporary file beside", p.file, p.systemError);
    case Failure::cannotReplaceRegistry: return withReason("cannot replace the registry file", p.file, p.systemError);
    case Failure::cannotOpenLockFile: return withReason("cannot open the lock file", p.file, p.systemError);
    case Failure::cannotLock: return withReason("cannot lock", p.file, p.systemError);
    case Failure::systemRegistryRootOnly: return "the machine-wide registry '" + p.file + "' is written by root only";
    case Failure::badRegistryKey:
      return "registry key '" + p.name +
             "': a key path is not empty, holds no control character and neither starts nor ends with a blank";
    case Failure::registryNotClosed:
      // `detail` is the pattern of the closing line, with N standing for the count, as the
      // parser's cutShort() builds it.
      return "registry file '" + p.file + "' is cut short: it does not end with its closing line '" + p.detail + "'";
    // `name` is the count as written in the file, kept as text because it may be no number at all;
    // `count` is how many records were parsed.
    case Failure::registryMiscounted:
      return "registry file '" + p.file + "' is cut short: its closing line counts " + p.name +
             " records, the file holds " + std::to_string(p.count);
    // No case is listed for the failures worded by the helpers. A refusal reported without
    // `refused` set ends here too and yields just its detail. Because of this default, a Failure
    // added without a wording shows up as its detail, which may be empty.
    default: break;  // the refusals and the lines, worded above
  }
  return p.detail;
}

}  // namespace

// `concerning` names what the failure is about and is put in front of whichever wording text()
// picks; when it is empty the sentence stands alone.
std::string englishText(Failure failure, const FailureParameters& parameters) {
  if (parameters.concerning.empty()) return text(failure, parameters);
  return "'" + parameters.concerning + "' : " + text(failure, parameters);
}

}  // namespace automation
