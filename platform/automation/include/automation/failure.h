// What went wrong, as the automation layer knows it: the kind of a failure and its parameters,
// so that each front end words it in its own language. englishText gives the layer's own
// wording, the description that Status and Error carry.
#pragma once

#include <cstdint>
#include <string>

#include "automation/export.h"

namespace automation {

enum class Failure : std::uint8_t {
  none,       // success
  described,  // words given as they are (a server's own, an exception's): detail
  outOfMemory,
  unexpectedException,

  // Registrations and the objects they create. The registries read are `registry` (the user's,
  // "" when nothing says where it is) and `otherRegistry` (the machine-wide one).
  progIdNotRegistered,       // name: the programmatic identifier
  classNotRegistered,        // name: the class identifier
  typeLibraryNotRegistered,  // name: the type library identifier; number: its major version
  classNotCreatable,         // name: the class; member: its identifier
  classNotProvided,          // file: the library; name: the class identifier; detail: the library's reason or ""
  progIdNotDispatchable,     // name: the programmatic identifier
  notAnApplicationObject,    // name: the class identifier
  classNotDispatchable,      // name: the class identifier
  noApplicationMember,       // name: the type library; member: the name asked for

  // Calls. name: the interface; member: the member; number: a dispatch identifier; invokeKind:
  // how the member is called (an InvokeKind).
  noMemberWithId,
  memberCalledWrongWay,
  tooManyArguments,     // number: how many the member takes; count: how many were given
  argumentNotOptional,  // argument: the argument
  noMemberNamed,
  wrongThread,
  argumentTypeMismatch,  // argument; expected: the type expected; given: the type given
  nullSink,
  noSinkWithCookie,  // number: the cookie
  sinkUndescribed,
  raisesNoEvents,
  lateBoundWithoutObject,

  // Libraries. file: the library.
  relativeLibraryPath,
  cannotLoadLibrary,  // detail: the loader's message
  notAServer,         // detail: the entry point's name
  serverOfAnotherVersion,
  noLibraryNamed,
  cannotMakeLibraryPathAbsolute,  // detail: the system's message
  cannotFindLibrary,
  registrationPathNotAbsolute,
  progIdNotWellFormed,  // name: the programmatic identifier

  // The registry files. file: the file or folder; systemError: the error number (errno).
  noRegistryPath,
  cannotReachFolder,
  notAFolder,
  registryFolderMissing,  // registry: the registry whose folder it is
  cannotCreateFolder,
  cannotSetFolderMode,
  cannotReadRegistry,
  cannotWrite,
  cannotCreateTemporary,
  cannotReplaceRegistry,
  cannotOpenLockFile,
  cannotLock,
  systemRegistryRootOnly,
  badRegistryKey,      // name: the key
  registryNotClosed,   // detail: the closing line's form
  registryMiscounted,  // name: the count the closing line gives; count: the records the file holds
  // A line of a registry file that cannot be read. file: the file; number: the line.
  lineNotAnIdentifier,      // name: the text
  lineNotAClassIdentifier,  // name: the text
  lineNotAVersion,          // name: the text
  sectionHeaderUnclosed,
  sectionHeaderMalformed,
  typeLibraryHeaderMalformed,
  unknownSectionKind,  // name: the kind
  classTwice,          // name
  progIdTwice,         // name
  keyTwice,            // name
  typeLibraryTwice,    // name
  valueBeforeSection,
  expectedNameAndValue,
  expectedValueName,
  valueTwiceInKey,      // member: the value; name: the key
  valueTwiceInSection,  // member: the value
  textAfterQuote,
  malformedValue,
  malformedHexEscape,
  unknownEscape,  // name: the escaped character
  unclosedQuote,
  sectionLacksValue,   // member: the value
  valueNotQuotedText,  // member: the value
  unknownValue,        // member: the value

  // Refusals of a file that another user could have written: `refused` says whether of a
  // registry or of a library, `subject` its path. file: the entry at fault; entry: what it is.
  ownerNotRoot,            // number: the owner
  ownerNeitherYouNorRoot,  // number: the owner; count: the process's user
  writableByOthers,        // number: the mode
  folderWritableByOthers,  // number: the mode
  cannotExamineFolder,     // systemError
  cannotReachFolderOf,     // systemError
  cannotExamine,           // systemError
  cannotReadLink,          // systemError
  endlessLinks,
  notARegularFile,
  lockFileIsLink,
};

// What a refusal refuses.
enum class Refused : std::uint8_t { nothing, registry, library };

// What the file of a refusal is.
enum class Entry : std::uint8_t { none, file, symbolicLink, lockFile, folderAbove };

struct FailureParameters {
  std::string file{};
  std::string name{};
  std::string member{};
  std::string argument{};
  std::string expected{};
  std::string given{};
  std::string detail{};
  std::string registry{};
  std::string otherRegistry{};
  std::string subject{};
  // What the failure is reported under (an add-in's programmatic identifier), "" for nothing.
  std::string concerning{};
  std::int64_t number = 0;
  std::int64_t count = 0;
  int systemError = 0;
  std::uint8_t invokeKind = 0;
  Refused refused = Refused::nothing;
  Entry entry = Entry::none;
};

// The automation layer's own English for a failure; "" for none.
AUTOMATION_API std::string englishText(Failure failure, const FailureParameters& parameters);

}  // namespace automation
