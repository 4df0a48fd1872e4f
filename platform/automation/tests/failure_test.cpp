// Each kind of failure worded in English from its parameters, as the layer has always described
// it; a Status carries its kind and parameters through Error and back, and a success holds none.
#include <gtest/gtest.h>

#include <cerrno>
#include <new>
#include <string>
#include <vector>

#include "automation/status.h"

namespace automation {
namespace {

// One row of the table: a kind, the parameters it is given and the exact English expected. A kind
// may have several rows where its wording depends on which parameters are filled in.
struct Wording {
  Failure failure;
  // Rows fill this with designated initializers: a field left out keeps its default, and the
  // fields named must follow the order in which FailureParameters declares them, so .file stands
  // before .name and .detail before .systemError.
  FailureParameters parameters;
  // Compared with a std::string by content, so each quote, blank and comma counts.
  const char* english;
};

// These strings only fill in parameters. The expected texts in the table spell the same paths out
// as literals, so a change here has to be made in each row that quotes the path too. They are
// defined ahead of the table because its rows copy them.
const std::string reg = "/home/u/.config/automation/registry";
// Stands in .otherRegistry beside reg in .registry. A row that leaves .registry empty expects the
// sentence to name the machine-wide registry alone, without the 'or' between the two.
const std::string machine = "/etc/automation/registry";
const std::string lib = "/opt/lib/libx.so";
// Already in text form, braces included, and expected unchanged in the sentence. It usually goes
// in .name; for classNotCreatable .name holds the class's own name, 'Panel', and the identifier
// moves to .member.
const std::string clsid = "{11111111-2222-3333-4444-555555555555}";

// The refusal of `what` (the registry or the library at `subject`).
FailureParameters refusal(Refused what, const std::string& subject, FailureParameters p) {
  // Set after the row's own fields, so they replace whatever the row gave for them. The subject is
  // what is refused, while .file is the place where the fault lies, and the two may differ: with
  // subject lib, .file '/opt', .number 5 and Entry::folderAbove the text reads "refusing the
  // library '/opt/lib/libx.so': the folder '/opt' above it is owned by user 5, not by root".
  p.refused = what;
  p.subject = subject;
  return p;
}

FailureParameters line(std::size_t number, FailureParameters p) {
  p.file = reg;
  // The number field is signed and shared by the kinds: here it is a line, in other rows a user
  // number, a file mode, a cookie or a dispatch identifier, which may be negative.
  p.number = static_cast<std::int64_t>(number);
  return p;
}

// The expected wordings, walked by the first two tests. A new kind needs at least one row here,
// and one more for each way its sentence changes with its parameters. classNotProvided, for
// instance, has a row without .detail and one where 'no factory' follows after a colon;
// .concerning puts 'Fx.Addin' and a colon before the whole sentence, both for a described failure
// and for cannotLoadLibrary.
const std::vector<Wording>& wordings() {
  // Built at the first call, which comes from a running test, when the strings above are already
  // initialized. Some rows expect a number to be converted. Dispatch identifier -4 is shown as 32
  // unsigned bits: 4294967296 - 4 = 4294967292, which is 0xfffffffc. Modes lose their file type
  // bits: 0100666 reads 0666 and 040775 reads 0775. The invoke kinds 1, 2, 4 and 8 read method,
  // property get, property put and property put by reference. Rows with .systemError expect the
  // system's English words for that errno, such as 'Permission denied' for EACCES.
  static const std::vector<Wording> table = {
      {Failure::described, {.detail = "the add-in's own words"}, "the add-in's own words"},
      {Failure::described,
       {.detail = "Le complément n'est pas connecté", .concerning = "Fx.Addin"},
       "'Fx.Addin' : Le complément n'est pas connecté"},
      {Failure::outOfMemory, {}, "out of memory"},
      {Failure::unexpectedException, {}, "unexpected exception"},
      {Failure::progIdNotRegistered,
       {.name = "Fx.Panel", .registry = reg, .otherRegistry = machine},
       "no class is registered under 'Fx.Panel' in the registry '/home/u/.config/automation/registry' or the "
       "machine-wide registry '/etc/automation/registry'"},
      {Failure::progIdNotRegistered,
       {.name = "Fx.Panel", .otherRegistry = machine},
       "no class is registered under 'Fx.Panel' in the machine-wide registry '/etc/automation/registry'"},
      {Failure::classNotRegistered,
       {.name = clsid, .registry = reg, .otherRegistry = machine},
       "class {11111111-2222-3333-4444-555555555555} is not registered in the registry "
       "'/home/u/.config/automation/registry' or the machine-wide registry '/etc/automation/registry'"},
      {Failure::typeLibraryNotRegistered,
       {.name = clsid, .otherRegistry = machine, .number = 2},
       "type library {11111111-2222-3333-4444-555555555555} version 2 is not registered in the machine-wide "
       "registry '/etc/automation/registry'"},
      {Failure::classNotCreatable,
       {.name = "Panel", .member = clsid},
       "class Panel {11111111-2222-3333-4444-555555555555} is not creatable"},
      {Failure::classNotProvided,
       {.file = lib, .name = clsid},
       "'/opt/lib/libx.so' does not provide the class {11111111-2222-3333-4444-555555555555}"},
      {Failure::classNotProvided,
       {.file = lib, .name = clsid, .detail = "no factory"},
       "'/opt/lib/libx.so' does not provide the class {11111111-2222-3333-4444-555555555555}: no factory"},
      {Failure::progIdNotDispatchable, {.name = "Fx.Panel"}, "objects of 'Fx.Panel' cannot be reached by dispatch"},
      {Failure::notAnApplicationObject,
       {.name = clsid},
       "class {11111111-2222-3333-4444-555555555555} is not an application object"},
      {Failure::classNotDispatchable,
       {.name = clsid},
       "class {11111111-2222-3333-4444-555555555555} cannot be reached by dispatch"},
      {Failure::noApplicationMember,
       {.name = "Fixturia", .member = "Beep"},
       "no application object of 'Fixturia' has a member named 'Beep'"},
      {Failure::noMemberWithId,
       {.name = "_Panel", .number = 0x60020003},
       "'_Panel' has no member with dispatch identifier 0x60020003"},
      {Failure::memberCalledWrongWay,
       {.name = "_Panel", .number = -4},
       "member 0xfffffffc of '_Panel' cannot be called that way"},
      {Failure::tooManyArguments,
       {.name = "_Panel", .member = "Add", .number = 2, .count = 3, .invokeKind = 1},
       "'Add' (method) of '_Panel' takes at most 2 arguments, 3 given"},
      {Failure::argumentNotOptional,
       {.name = "_Panel", .member = "Caption", .argument = "Index", .invokeKind = 4},
       "'Caption' (property put) of '_Panel': argument 'Index' is not optional"},
      {Failure::argumentNotOptional,
       {.name = "_Panel", .member = "Item", .argument = "i", .invokeKind = 8},
       "'Item' (property put by reference) of '_Panel': argument 'i' is not optional"},
      {Failure::tooManyArguments,
       {.name = "_Panel", .member = "Count", .number = 0, .count = 1, .invokeKind = 2},
       "'Count' (property get) of '_Panel' takes at most 0 arguments, 1 given"},
      {Failure::noMemberNamed, {.name = "_Panel", .member = "Nope"}, "'_Panel' has no member named 'Nope'"},
      {Failure::wrongThread,
       {.name = "connection point"},
       "an object of 'connection point' was called from a thread other than the one that created it"},
      {Failure::argumentTypeMismatch,
       {.member = "Add", .argument = "x", .expected = "Long", .given = "String"},
       "argument 'x' of 'Add': Long expected, String given"},
      {Failure::nullSink, {}, "advise: the sink is a null object"},
      {Failure::noSinkWithCookie, {.number = 7}, "unadvise: no sink is advised with cookie 7"},
      {Failure::sinkUndescribed, {}, "the event sink has no description of its members"},
      {Failure::raisesNoEvents, {}, "the object raises no events"},
      {Failure::lateBoundWithoutObject, {}, "a late-bound handle needs an object"},
      {Failure::relativeLibraryPath,
       {.file = "libx.so"},
       "refusing to load 'libx.so': a registered library path must be absolute"},
      {Failure::cannotLoadLibrary,
       {.file = lib, .detail = "libx.so: cannot open shared object file"},
       "cannot load the library '/opt/lib/libx.so': libx.so: cannot open shared object file"},
      {Failure::notAServer,
       {.file = lib, .detail = "automation_server_entry"},
       "'/opt/lib/libx.so' is not an automation server: it has no automation_server_entry entry point"},
      {Failure::serverOfAnotherVersion,
       {.file = lib},
       "'/opt/lib/libx.so' is a server of another version of the automation layer"},
      {Failure::noLibraryNamed, {}, "no library named"},
      {Failure::cannotMakeLibraryPathAbsolute,
       {.file = "x.so", .detail = "No such file or directory"},
       "cannot make the library path 'x.so' absolute: No such file or directory"},
      {Failure::cannotFindLibrary, {.file = "x.so"}, "cannot find the library 'x.so'"},
      {Failure::registrationPathNotAbsolute,
       {.file = "x.so"},
       "a library registers under its absolute path, not 'x.so'"},
      {Failure::progIdNotWellFormed,
       {.name = "Fx Panel"},
       "the programmatic identifier 'Fx Panel' holds a blank or a control character"},
      {Failure::noRegistryPath, {}, "no registry path: set AUTOMATION_REGISTRY, XDG_CONFIG_HOME or HOME"},
      {Failure::cannotReachFolder,
       {.file = "/a", .systemError = EACCES},
       "cannot reach the folder '/a': Permission denied"},
      {Failure::notAFolder, {.file = "/a"}, "'/a' is not a folder"},
      {Failure::registryFolderMissing,
       {.file = "/a", .registry = "/a/r"},
       "the folder '/a' of the registry '/a/r' does not exist (only the default registry's folder is created)"},
      {Failure::cannotCreateFolder,
       {.file = "/a", .systemError = EROFS},
       "cannot create the folder '/a': Read-only file system"},
      {Failure::cannotSetFolderMode,
       {.file = "/a", .systemError = EPERM},
       "cannot set the mode of the folder '/a': Operation not permitted"},
      {Failure::cannotReadRegistry,
       {.file = reg, .systemError = EISDIR},
       "cannot read the registry file '/home/u/.config/automation/registry': Is a directory"},
      {Failure::cannotWrite, {.file = "/a/t", .systemError = ENOSPC}, "cannot write '/a/t': No space left on device"},
      {Failure::cannotCreateTemporary,
       {.file = "/a/r", .systemError = EACCES},
       "cannot create a temporary file beside '/a/r': Permission denied"},
      {Failure::cannotReplaceRegistry,
       {.file = "/a/r", .systemError = EBUSY},
       "cannot replace the registry file '/a/r': Device or resource busy"},
      {Failure::cannotOpenLockFile,
       {.file = "/a/r.lock", .systemError = EACCES},
       "cannot open the lock file '/a/r.lock': Permission denied"},
      {Failure::cannotLock,
       {.file = "/a/r.lock", .systemError = ENOLCK},
       "cannot lock '/a/r.lock': No locks available"},
      {Failure::systemRegistryRootOnly,
       {.file = machine},
       "the machine-wide registry '/etc/automation/registry' is written by root only"},
      {Failure::badRegistryKey,
       {.name = " Settings"},
       "registry key ' Settings': a key path is not empty, holds no control character and neither starts nor ends "
       "with a blank"},
      {Failure::registryNotClosed,
       {.file = reg, .detail = "# end of the registry: N records"},
       "registry file '/home/u/.config/automation/registry' is cut short: it does not end with its closing line "
       "'# end of the registry: N records'"},
      {Failure::registryMiscounted,
       {.file = reg, .name = "3", .count = 2},
       "registry file '/home/u/.config/automation/registry' is cut short: its closing line counts 3 records, the "
       "file holds 2"},
      {Failure::lineNotAnIdentifier, line(4, {.name = "{123}"}),
       "registry file '/home/u/.config/automation/registry', line 4: '{123}' is not an identifier of the form "
       "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"},
      {Failure::lineNotAClassIdentifier, line(5, {.name = "x"}),
       "registry file '/home/u/.config/automation/registry', line 5: 'x' is not a class identifier"},
      {Failure::lineNotAVersion, line(6, {.name = "1a"}),
       "registry file '/home/u/.config/automation/registry', line 6: '1a' is not a version number"},
      {Failure::sectionHeaderUnclosed, line(1, {}),
       "registry file '/home/u/.config/automation/registry', line 1: a section header ends with ']'"},
      {Failure::sectionHeaderMalformed, line(1, {}),
       "registry file '/home/u/.config/automation/registry', line 1: a section header reads [kind name]"},
      {Failure::typeLibraryHeaderMalformed, line(1, {}),
       "registry file '/home/u/.config/automation/registry', line 1: a type library section reads [typelib {id} "
       "major.minor]"},
      {Failure::unknownSectionKind, line(2, {.name = "klass"}),
       "registry file '/home/u/.config/automation/registry', line 2: unknown section kind 'klass' (class, progid, "
       "typelib or key)"},
      {Failure::classTwice, line(9, {.name = clsid}),
       "registry file '/home/u/.config/automation/registry', line 9: class {11111111-2222-3333-4444-555555555555} "
       "appears twice"},
      {Failure::progIdTwice, line(9, {.name = "Fx.Panel"}),
       "registry file '/home/u/.config/automation/registry', line 9: programmatic identifier Fx.Panel appears twice"},
      {Failure::keyTwice, line(9, {.name = "Settings"}),
       "registry file '/home/u/.config/automation/registry', line 9: key Settings appears twice"},
      {Failure::typeLibraryTwice, line(9, {.name = "{1} 1.0"}),
       "registry file '/home/u/.config/automation/registry', line 9: type library {1} 1.0 appears twice"},
      {Failure::valueBeforeSection, line(1, {}),
       "registry file '/home/u/.config/automation/registry', line 1: a value stands before any section header"},
      {Failure::expectedNameAndValue, line(3, {}),
       "registry file '/home/u/.config/automation/registry', line 3: expected 'name = value'"},
      {Failure::expectedValueName, line(3, {}),
       "registry file '/home/u/.config/automation/registry', line 3: expected a value name"},
      {Failure::valueTwiceInKey, line(3, {.name = "Settings", .member = "width"}),
       "registry file '/home/u/.config/automation/registry', line 3: value 'width' appears twice in key Settings"},
      {Failure::valueTwiceInSection, line(3, {.member = "library"}),
       "registry file '/home/u/.config/automation/registry', line 3: value 'library' appears twice in this section"},
      {Failure::textAfterQuote, line(3, {}),
       "registry file '/home/u/.config/automation/registry', line 3: unexpected text after the closing quote"},
      {Failure::malformedValue, line(3, {}),
       "registry file '/home/u/.config/automation/registry', line 3: a value is a quoted string or a number from 0 "
       "to 4294967295"},
      {Failure::malformedHexEscape, line(3, {}),
       "registry file '/home/u/.config/automation/registry', line 3: \\x is followed by two hexadecimal digits"},
      {Failure::unknownEscape, line(3, {.name = "q"}),
       "registry file '/home/u/.config/automation/registry', line 3: unknown escape \\q"},
      {Failure::unclosedQuote, line(3, {}),
       "registry file '/home/u/.config/automation/registry', line 3: a quoted text has no closing quote"},
      {Failure::sectionLacksValue, line(2, {.member = "library"}),
       "registry file '/home/u/.config/automation/registry', line 2: the section has no 'library' value"},
      {Failure::valueNotQuotedText, line(2, {.member = "class"}),
       "registry file '/home/u/.config/automation/registry', line 2: 'class' is a quoted text"},
      {Failure::unknownValue, line(2, {.member = "colour"}),
       "registry file '/home/u/.config/automation/registry', line 2: unknown value 'colour' in this section"},
      {Failure::ownerNotRoot, refusal(Refused::library, lib, {.file = lib, .number = 1000, .entry = Entry::file}),
       "refusing the library '/opt/lib/libx.so': the file '/opt/lib/libx.so' is owned by user 1000, not by root"},
      {Failure::ownerNeitherYouNorRoot,
       refusal(Refused::registry, reg, {.file = "/l", .number = 1001, .count = 1000, .entry = Entry::symbolicLink}),
       "refusing the registry '/home/u/.config/automation/registry': the symbolic link '/l' is owned by user 1001, "
       "neither by you (user 1000) nor by root"},
      {Failure::ownerNotRoot,
       refusal(Refused::library, lib, {.file = "/opt", .number = 5, .entry = Entry::folderAbove}),
       "refusing the library '/opt/lib/libx.so': the folder '/opt' above it is owned by user 5, not by root"},
      {Failure::writableByOthers,
       refusal(Refused::registry, reg, {.file = reg + ".lock", .number = 0100666, .entry = Entry::lockFile}),
       "refusing the registry '/home/u/.config/automation/registry': the lock file "
       "'/home/u/.config/automation/registry.lock' may be written by its group or by others (mode 0666)"},
      {Failure::folderWritableByOthers,
       refusal(Refused::registry, reg, {.file = "/home/u", .number = 040775, .entry = Entry::folderAbove}),
       "refusing the registry '/home/u/.config/automation/registry': the folder '/home/u' above it may be written by "
       "its group or by others (mode 0775) and is not root's folder with the sticky bit"},
      {Failure::cannotExamineFolder, refusal(Refused::library, lib, {.file = "/opt/lib", .systemError = EACCES}),
       "refusing the library '/opt/lib/libx.so': cannot examine the folder '/opt/lib': Permission denied"},
      {Failure::cannotReachFolderOf, refusal(Refused::library, lib, {.file = lib, .systemError = ELOOP}),
       "refusing the library '/opt/lib/libx.so': cannot reach the folder of '/opt/lib/libx.so': Too many levels of "
       "symbolic links"},
      {Failure::cannotExamine, refusal(Refused::registry, reg, {.file = reg, .systemError = EIO}),
       "refusing the registry '/home/u/.config/automation/registry': cannot examine "
       "'/home/u/.config/automation/registry': Input/output error"},
      {Failure::cannotReadLink, refusal(Refused::library, lib, {.file = lib, .systemError = EACCES}),
       "refusing the library '/opt/lib/libx.so': cannot read the symbolic link '/opt/lib/libx.so': Permission "
       "denied"},
      {Failure::endlessLinks, refusal(Refused::library, lib, {}),
       "refusing the library '/opt/lib/libx.so': its symbolic links lead on and on"},
      {Failure::notARegularFile, refusal(Refused::library, lib, {.file = lib}),
       "refusing the library '/opt/lib/libx.so': '/opt/lib/libx.so' is not a regular file"},
      {Failure::notARegularFile, refusal(Refused::registry, reg, {.file = reg, .entry = Entry::file}),
       "refusing the registry '/home/u/.config/automation/registry': the file '/home/u/.config/automation/registry' "
       "is not a regular file"},
      {Failure::lockFileIsLink, refusal(Refused::registry, reg, {.file = "/r.lock"}),
       "refusing the registry '/home/u/.config/automation/registry': the lock file '/r.lock' is a symbolic link"},
      {Failure::cannotLoadLibrary,
       {.file = lib, .detail = "bad ELF", .concerning = "Fx.Addin"},
       "'Fx.Addin' : cannot load the library '/opt/lib/libx.so': bad ELF"},
  };
  // Returned by reference, since the second test goes through the whole table again for each kind
  // and a copy each time would be wasteful.
  return table;
}

// Checks each row by two routes: englishText called directly, and a Status built from the same
// kind and parameters, which words itself in its constructor. Both must give the row's text, so a
// Status neither alters the sentence nor loses its kind.
TEST(FailureWording, EachKindInEnglishAsTheLayerDescribesIt) {
  for (const Wording& w : wordings()) {
    // EXPECT rather than ASSERT, so that a wrong row is reported and the rows after it are still
    // checked.
    EXPECT_EQ(englishText(w.failure, w.parameters), w.english);
    // One code serves for all rows because the code takes no part in the wording: the constructor
    // passes only the kind and the parameters to englishText. It takes the parameters by value, so
    // the row itself is left intact.
    const Status status(code::registryError, w.failure, w.parameters);
    EXPECT_EQ(status.description(), w.english);
    EXPECT_EQ(status.failure(), w.failure);
  }
}

// A kind added without its English would describe its failures with nothing.
TEST(FailureWording, EveryKindIsWordedInTheTable) {
  // Walks the kinds by their numbers, both ends included. This relies on the values between the
  // two being consecutive: a gap would be reported as a kind without a row. If a kind is added
  // after lockFileIsLink, the upper bound must move to it, or its row would not be asked for. The
  // count is unsigned because an enumeration cannot be incremented directly.
  for (auto k = static_cast<unsigned>(Failure::outOfMemory); k <= static_cast<unsigned>(Failure::lockFileIsLink); ++k) {
    bool listed = false;
    // Once a row matches, listed stays true, so one row is enough and several do no harm;
    // argumentNotOptional, for instance, has two.
    for (const Wording& w : wordings()) listed = listed || w.failure == static_cast<Failure>(k);
    // The kind is printed as its number, to be looked up in the enumeration. The loop goes on
    // after a miss, so one run names each missing kind.
    EXPECT_TRUE(listed) << "kind " << k << " is not in the table";
  }
}

// Follows a Status through its ways of coming about: a success, an Error thrown and caught, a text
// given as it is, and an exception that carries no Status of its own.
TEST(FailureWording, KindAndParametersSurviveErrorAndStatus) {
  // A default Status is a success and has no details. The accessors must still return valid
  // references, to static empty values, so that a caller may read the text or a parameter without
  // first asking whether there was a failure.
  const Status success;
  EXPECT_EQ(success.failure(), Failure::none);
  EXPECT_EQ(success.description(), "");
  EXPECT_EQ(success.parameters().file, "");

  // Assigned in both handlers below; the second assignment replaces the first result entirely, so
  // the checks after each handler speak of that exception alone.
  Status back;
  try {
    // The Error is built from a code, a kind and parameters, with no text; the sentence checked
    // further down is worked out from these.
    throw Error(code::libraryNotLoaded, Failure::cannotFindLibrary, {.file = "x.so"});
  } catch (...) {
    // Must be called inside a handler: it rethrows the exception being handled to find out its
    // type, and with none being handled the rethrow would end the program.
    back = statusFromCurrentException();
  }
  // The code tells which handler answered: the one for Error returns the Status the Error carries,
  // while the fallbacks for other exceptions would give code::unexpected.
  EXPECT_EQ(back.code(), code::libraryNotLoaded);
  EXPECT_EQ(back.failure(), Failure::cannotFindLibrary);
  // The file name comes back as a field of its own, not merely as part of the sentence.
  EXPECT_EQ(back.parameters().file, "x.so");
  // The way back from Status to Error: what() must give the same sentence as the description. It
  // returns a C string, so EXPECT_STREQ compares the characters where EXPECT_EQ would compare
  // pointers.
  EXPECT_STREQ(Error(back).what(), "cannot find the library 'x.so'");

  // Words given as text are kept as they are, as the detail of a described failure.
  const Status described(code::application(3), "Division par zéro");
  // The caller named no kind here; the constructor that takes a text chooses described by itself
  // and stores the text as the detail.
  EXPECT_EQ(described.failure(), Failure::described);
  EXPECT_EQ(described.parameters().detail, "Division par zéro");
  // With no .concerning set, the description is the detail and nothing else, and the accented
  // letter passes through byte for byte.
  EXPECT_EQ(described.description(), "Division par zéro");
  try {
    // std::bad_alloc is also a std::exception, so its handler in statusFromCurrentException has to
    // stand before the general one. In the other order the result would be a described failure
    // holding the words of what(), and the two checks below would fail.
    throw std::bad_alloc();
  } catch (...) {
    back = statusFromCurrentException();
  }
  // This kind comes from the details prepared at start-up, not from a Status worded on the spot.
  EXPECT_EQ(back.failure(), Failure::outOfMemory);
  // The same text as the outOfMemory row of the table, so the prepared details and the wording
  // made on demand must agree.
  EXPECT_EQ(back.description(), "out of memory");
}

}  // namespace
}  // namespace automation
