// What atelier keeps of unsaved text: the recovery file's format, cut or damaged anywhere; the
// folder's checks; the locks by which a run offers only the files of runs that are gone.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "recovery_error.h"
#include "recovery_folder.h"
#include "recovery_record.h"
#include "recovery_store.h"
#include "temporary_folder.h"

namespace atelier::recovery {
namespace {

namespace fs = std::filesystem;

// Each identity number differs, so two fields swapped on the way would show up as unequal records.
// The hash has its top bit set, which a reader going through a signed 64-bit number would not
// hold. Size 321 and the accented word in the text are looked up by the tests that damage a
// record, so change them together with those tests.
RecoveryRecord sampleRecord() {
  RecoveryRecord record;
  record.path = "/home/u/Calculs.bas";
  environment::FileIdentity& identity = record.identity.emplace();
  identity.device = 2049;
  identity.inode = 1234567;
  identity.size = 321;
  identity.modifiedNs = 1700000000123456789;
  identity.changedNs = 1700000001987654321;
  identity.hash = 0xfedcba9876543210ULL;
  record.encoding = TextEncoding::Windows1252;
  record.lineEnds = LineEnds::CrLf;
  // The third line looks like a check line, so a reader that searched the text for the check
  // instead of knowing where the text ends would stop too early. The tab, the quotes and the
  // two-byte letters must come back byte for byte.
  record.text = "Public Sub A()\n\tx = \"été\"\ncheck 0000000000000000\nEnd Sub";
  return record;
}

// A scratch folder, removed at the end; recovery folders go inside it.
class ScratchFolder : public ::testing::Test {
protected:
  std::string path(const std::string& name) const { return (root_ / name).string(); }

  static std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // A directory iterator gives names in no particular order, so they are sorted to make front()
    // and comparisons repeatable.
    std::sort(names.begin(), names.end());
    return names;
  }

  kt::testing::TemporaryFolder folder_{"recovery-test"};
  // Initialised from folder_, so it has to be declared after it: members are built in the order of
  // their declaration.
  const fs::path root_ = folder_.path();
};

// Compares whole records after a round trip, at three extremes: every field set, nothing set with
// empty text, and a path and text made of awkward characters.
TEST(RecoveryRecord, ReadsBackWhatItWrote) {
  RecoveryRecord noPath;
  noPath.text = "";
  RecoveryRecord oddPath = sampleRecord();
  // A line feed, a space and an equals sign in the path would break a header made of lines and
  // fields if they were written as they are.
  oddPath.path = "/tmp/a\nb c=d.bas";
  oddPath.identity.reset();
  oddPath.encoding = TextEncoding::Utf8WithByteOrderMark;
  oddPath.lineEnds = LineEnds::Lf;
  // Text made of line ends alone must not be trimmed or taken for the end of the header.
  oddPath.text = "\n\n";
  for (const RecoveryRecord& record : {sampleRecord(), noPath, oddPath}) {
    EXPECT_EQ(decodeRecord(encodeRecord(record)), record);
  }
}

// Pins the exact identity line: device, inode, size, modification time, change time, then the hash
// in hexadecimal. A change of order or notation would make files written earlier unreadable, which
// a round trip alone would not reveal.
TEST(RecoveryRecord, KeepsTheFileIdentityItsReadersKnow) {
  RecoveryRecord record = sampleRecord();
  record.identity->permissions = 0640;  // not kept: the format has no field for it
  const std::string bytes = encodeRecord(record);
  EXPECT_NE(bytes.find("\nidentity 2049 1234567 321 1700000000123456789 1700000001987654321 fedcba9876543210\n"),
            std::string::npos)
      << bytes;
  // The written record has permissions 0640 and the sample has none, so equality here shows that
  // the permissions were dropped and nothing else was.
  EXPECT_EQ(decodeRecord(bytes), sampleRecord());
  EXPECT_EQ(decodeRecord(bytes).identity->permissions, 0U);
}

TEST(RecoveryRecord, RefusesEveryCutAndEveryChangedByte) {
  const std::string whole = encodeRecord(sampleRecord());
  // Starts with the empty file and stops one byte short of the whole, which is the one length that
  // must be readable.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    EXPECT_THROW(decodeRecord(whole.substr(0, length)), RecoveryError) << "cut at " << length;
  }
  for (std::size_t at = 0; at < whole.size(); ++at) {
    std::string changed = whole;
    // Flipping the lowest bit changes any byte, yet often leaves the syntax valid: '0' becomes '1'
    // and '9' becomes '8'. Such a file can be refused by its check alone.
    changed[at] = static_cast<char>(changed[at] ^ 0x01);
    EXPECT_THROW(decodeRecord(changed), RecoveryError) << "byte " << at << " changed";
  }
  // Bytes after the check line are refused too, so a record has to end exactly where it says.
  EXPECT_THROW(decodeRecord(whole + "x"), RecoveryError);
}

// Damages a good record in several ways and checks the kind of damage, the part it names, the text
// quoted and the full message.
TEST(RecoveryRecord, SaysWhatIsWrong) {
  const std::string whole = encodeRecord(sampleRecord());
  std::string changedText = whole;
  // Overwrites the first byte of a two-byte letter, so the length stays the same and the mismatch
  // of the check is what gets reported.
  changedText[changedText.find("été")] = 'E';
  std::string negativeSize = whole;
  // Both strings are five characters long, so no later byte moves. The check no longer matches
  // either, but the unreadable number is what must be reported, as it tells more.
  negativeSize.replace(negativeSize.find(" 321 "), 5, " -32 ");
  struct Case {
    std::string bytes;
    Damage damage;
    RecordPart part;
    const char* found;
    const char* message;
  };
  const Case cases[] = {
      {whole.substr(0, whole.size() - 3), Damage::Cut, RecordPart::CheckLine, "",
       "the recovery file is damaged: it is cut in its check line"},
      {"session 1\n", Damage::NotARecoveryFile, RecordPart::Header, "",
       "the recovery file is damaged: it does not begin with 'atelier-recovery'"},
      {changedText, Damage::CheckDoesNotMatch, RecordPart::Header, "",
       "the recovery file is damaged: its check does not match its contents"},
      {negativeSize, Damage::NotANumber, RecordPart::Size, "-32",
       "the recovery file is damaged: its size '-32' is not a number"},
  };
  for (const Case& c : cases) {
    try {
      decodeRecord(c.bytes);
      ADD_FAILURE() << c.message << ": read";
    } catch (const RecoveryError& e) {
      EXPECT_EQ(e.failure(), RecoveryFailure::Damaged);
      EXPECT_EQ(e.details().damage, c.damage) << c.message;
      EXPECT_EQ(e.details().part, c.part) << c.message;
      EXPECT_EQ(e.details().found, c.found);
      // decodeRecord is given bytes and knows no file name. The store's errors do carry the path,
      // as the test of damaged orphans shows.
      EXPECT_TRUE(e.details().path.empty());
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

using RecoveryFolder = ScratchFolder;

// Neither level exists beforehand, so both have to be made, and both with mode 0700 whatever the
// umask is.
TEST_F(RecoveryFolder, IsCreatedPrivate) {
  const std::string folder = path("state/atelier");
  prepareRecoveryFolder(folder);
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(path("state")).permissions() & fs::perms::all, fs::perms::owner_all);
  prepareRecoveryFolder(folder);  // and taken again as it is
}

// Each case builds its own parent folder with a single reason for refusal, then checks which
// folder and which mode the error names.
TEST_F(RecoveryFolder, RefusesWhatOthersCouldReachOrReplace) {
  struct Case {
    const char* name;
    mode_t folderMode;
    mode_t parentMode;
    bool link;
    RecoveryFailure failure;
    const char* message;
  };
  const Case cases[] = {
      {"others may read", 0755, 0700, false, RecoveryFailure::FolderNotPrivate,
       "may be used by its group or by others (mode 0755, not 0700)"},
      {"group may write", 0770, 0700, false, RecoveryFailure::FolderNotPrivate,
       "may be used by its group or by others (mode 0770, not 0700)"},
      {"folder above open to all", 0700, 0777, false, RecoveryFailure::FolderAboveWritable,
       "above it may be written by its group or by others (mode 0777)"},
      {"a link", 0700, 0700, true, RecoveryFailure::FolderIsLink, "is a symbolic link"},
  };
  for (const Case& c : cases) {
    const std::string parent = path(c.name);
    const std::string folder = parent + "/atelier";
    fs::create_directory(parent);
    // The link leads to a real folder beside it, so it is refused for being a link and not because
    // its target is missing.
    if (c.link) {
      fs::create_directory(parent + "/elsewhere");
      fs::create_directory_symlink(parent + "/elsewhere", folder);
    } else {
      // The mode is set by a separate chmod, because the mode of a newly created folder depends on
      // the umask.
      fs::create_directory(folder);
      ::chmod(folder.c_str(), c.folderMode);
    }
    ::chmod(parent.c_str(), c.parentMode);
    try {
      prepareRecoveryFolder(folder);
      ADD_FAILURE() << c.name << ": taken";
    } catch (const RecoveryError& e) {
      EXPECT_EQ(e.failure(), c.failure) << c.name;
      // With a parent of mode 0777 the parent is at fault, so the error names it and its mode. In
      // the other cases it names the recovery folder itself.
      EXPECT_EQ(e.details().path, c.parentMode == 0777 ? parent : folder) << c.name;
      if (!c.link) {
        EXPECT_EQ(e.details().mode, c.parentMode == 0777 ? c.parentMode : c.folderMode) << c.name;
      }
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
    }
    ::chmod(parent.c_str(), 0700);
  }
}

// An absolute XDG_STATE_HOME is used as it is. A relative one is ignored, as the XDG rules ask,
// and the default below the home folder takes its place.
TEST_F(RecoveryFolder, PathFollowsTheStateHome) {
  ::setenv("XDG_STATE_HOME", "/some/state", 1);
  EXPECT_EQ(recoveryFolderPath(), "/some/state/atelier");
  ::setenv("XDG_STATE_HOME", "relative/state", 1);
  EXPECT_NE(recoveryFolderPath(), "relative/state/atelier");
  EXPECT_TRUE(recoveryFolderPath().ends_with("/.local/state/atelier"));
  ::unsetenv("XDG_STATE_HOME");
}

using RecoveryStoreTest = ScratchFolder;

// Runs a store in a child process that writes `record` and then dies without a word, or stays
// until told: answers its process id and the pipe that tells it to die.
struct Child {
  pid_t pid;
  // The write end of a pipe that the child reads from. Closing it is the signal: the child's read
  // then returns 0.
  int die;
};

// A real process is needed because its locks must vanish with it while its files stay. The parent
// returns after the child has written its file, so a caller can look at the folder at once. The
// caller must pass the result to endOwner, even when `stay` is false, to close the pipe and
// collect the process.
Child runOwner(const std::string& folder, const RecoveryRecord& record, bool stay) {
  int ready[2];
  int die[2];
  if (::pipe(ready) != 0 || ::pipe(die) != 0) std::abort();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    ::close(die[1]);
    auto* store = new RecoveryStore(folder);  // never destroyed: the process dies
    store->write(store->newFile(), record);
    char c = 0;
    // This byte tells the parent that the recovery file is in place.
    if (::write(ready[1], &c, 1) != 1) ::_exit(1);
    // Blocks until the parent closes its end. The child closed its own copy of the write end
    // above, or this read would wait for ever. Leaving by _exit runs no destructors, so nothing is
    // tidied up.
    if (stay && ::read(die[0], &c, 1) < 0) ::_exit(1);
    ::_exit(0);
  }
  char c = 0;
  if (::read(ready[0], &c, 1) != 1) std::abort();
  ::close(ready[0]);
  ::close(ready[1]);
  ::close(die[0]);
  return {pid, die[1]};
}

// Waits for the process to be gone, so its locks are released before the caller asks for orphans.
void endOwner(const Child& child) {
  ::close(child.die);
  int status = 0;
  ::waitpid(child.pid, &status, 0);
}

TEST_F(RecoveryStoreTest, OffersOnlyTheFilesOfRunsThatAreGone) {
  const std::string folder = path("atelier");
  RecoveryStore store(folder);
  const Child living = runOwner(folder, sampleRecord(), true);
  // The child's file is already there, but its run still lives, so it must not be offered.
  EXPECT_TRUE(store.claimOrphans().empty());
  endOwner(living);
  const std::vector<Orphan> orphans = store.claimOrphans();
  ASSERT_EQ(orphans.size(), 1U);
  EXPECT_EQ(orphans[0].record, sampleRecord());

  // While one run holds the claim, another is not offered the same file.
  RecoveryStore other(folder);
  EXPECT_TRUE(other.claimOrphans().empty());
  // Gives the claim back without touching the file, which the other store can then take.
  store.release();
  EXPECT_EQ(other.claimOrphans().size(), 1U);
}

// Three runs die with one file each. One file is adopted, one removed and one left alone, and the
// folder is then looked at through later stores.
TEST_F(RecoveryStoreTest, AbandonedFilesGoAdoptedOnesMoveDamagedOnesStay) {
  const std::string folder = path("atelier");
  RecoveryRecord untitled = sampleRecord();
  untitled.path.reset();
  RecoveryRecord other = sampleRecord();
  other.path = "/home/u/Autre.bas";
  for (const RecoveryRecord& record : {sampleRecord(), untitled, other}) endOwner(runOwner(folder, record, false));

  // A temporary file that one of the runs left as it died writing.
  const std::string someName = namesIn(folder).front();
  // The part of the name before the first dot is taken from a real file, so the temporary file
  // counts as belonging to one of the dead runs.
  const std::string temporary = folder + "/" + someName.substr(0, someName.find('.')) + ".7.Ab12Cd.tmp";
  std::ofstream(temporary) << "atelier-recovery 1 path=-";
  auto first = std::make_unique<RecoveryStore>(folder);
  const std::vector<Orphan> orphans = first->claimOrphans();
  // Three and not four: the temporary file is not offered as something to recover.
  ASSERT_EQ(orphans.size(), 3U);
  std::string kept;
  for (const Orphan& orphan : orphans) {
    ASSERT_TRUE(orphan.record) << orphan.error->what();
    if (!orphan.record->path) {
      first->adopt(orphan.file);
    } else if (*orphan.record->path == "/home/u/Calculs.bas") {
      first->remove(orphan.file);
    } else {
      kept = orphan.file;
    }
  }
  first->release();
  EXPECT_FALSE(fs::exists(temporary));
  // Two runs' lock files and recovery files: the abandoned file's run left nothing.
  EXPECT_EQ(namesIn(folder).size(), 4U);

  // Keeps the first 40 bytes, so the file still begins like a record but ends too soon.
  fs::resize_file(kept, 40);
  {
    // The first store lives on: the file it adopted is not offered.
    RecoveryStore second(folder);
    const std::vector<Orphan> again = second.claimOrphans();
    ASSERT_EQ(again.size(), 1U);
    EXPECT_EQ(again[0].file, kept);
    // An orphan that cannot be read is still listed, with an error in place of its record, so the
    // user can be told about it.
    EXPECT_FALSE(again[0].record);
    ASSERT_TRUE(again[0].error);
    EXPECT_EQ(again[0].error->failure(), RecoveryFailure::Damaged);
    EXPECT_EQ(again[0].error->details().damage, Damage::Cut);
    EXPECT_EQ(again[0].error->details().path, kept);
    EXPECT_NE(std::string(again[0].error->what()).find("'" + kept + "': the recovery file is damaged: it is cut"),
              std::string::npos)
        << again[0].error->what();
  }
  // Checked after the second store has ended: neither claiming a damaged file nor letting it go
  // deletes it.
  EXPECT_TRUE(fs::exists(kept));
  // A store that ends with a file of its own left keeps its lock file, so the file is offered.
  first.reset();
  RecoveryStore third(folder);
  // The two are the file that the first store had adopted and the damaged one.
  EXPECT_EQ(third.claimOrphans().size(), 2U);
}

TEST_F(RecoveryStoreTest, WritesAtomicallyPrivateFilesAndTidiesUp) {
  const std::string folder = path("atelier");
  {
    RecoveryStore store(folder);
    const std::string file = store.newFile();
    store.write(file, sampleRecord());
    struct stat before {};
    ::stat(file.c_str(), &before);
    RecoveryRecord changed = sampleRecord();
    changed.text += "\n' plus";
    store.write(file, changed);
    struct stat after {};
    ::stat(file.c_str(), &after);
    EXPECT_NE(before.st_ino, after.st_ino);  // renamed over, never rewritten in place
    // The text may be private, so the file is readable and writable by its owner alone.
    EXPECT_EQ(after.st_mode & 0777, 0600U);
    EXPECT_EQ(namesIn(folder).size(), 2U);  // the lock file and the recovery file: no temporary file
    store.remove(file);
    // Removing a file that is already gone must do nothing rather than throw.
    store.remove(file);
  }
  // With no recovery file left, the store's end takes its lock file away as well.
  EXPECT_TRUE(namesIn(folder).empty());
}

// The contents are intact, but with write permission for others nobody can tell who wrote them.
// The file is listed with an error and its text is not handed out.
TEST_F(RecoveryStoreTest, RefusesARecoveryFileOthersMayWrite) {
  const std::string folder = path("atelier");
  endOwner(runOwner(folder, sampleRecord(), false));
  for (const std::string& name : namesIn(folder)) {
    // Changes the recovery file and leaves the lock file's mode alone, so the refusal can have one
    // cause only.
    if (name.ends_with(".recovery")) ::chmod((fs::path(folder) / name).c_str(), 0622);
  }
  RecoveryStore store(folder);
  const std::vector<Orphan> orphans = store.claimOrphans();
  ASSERT_EQ(orphans.size(), 1U);
  EXPECT_FALSE(orphans[0].record);
  ASSERT_TRUE(orphans[0].error);
  EXPECT_EQ(orphans[0].error->failure(), RecoveryFailure::FileWritableByOthers);
  EXPECT_EQ(orphans[0].error->details().mode, 0622U);
  EXPECT_EQ(orphans[0].error->details().path, orphans[0].file);
  EXPECT_NE(std::string(orphans[0].error->what()).find("may be written by its group or by others (mode 0622)"),
            std::string::npos)
      << orphans[0].error->what();
}

}  // namespace
}  // namespace atelier::recovery
