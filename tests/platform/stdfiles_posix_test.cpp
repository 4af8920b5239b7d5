// SPDX-License-Identifier: MIT
// Saving through a temporary file on the machine's own files: what the user
// had at the target stays as it was, but for the content.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/file.h"
#include "platform/guardedfiles.h"
#include "platform/os/stdiofile.h"
#include "tests/support/tempfolder.h"

namespace {

namespace fs = std::filesystem;

// Tests StdFileSystem against real files in a temporary folder: saving through a temporary file,
// the fault texts and the identity of files. The save tests go through the fixture's Save, which
// creates, writes, closes and renames, and then look at the target with ReadText and StatOf. Other
// tests call the file system directly to check which fault it reports last, or which names it
// takes for the same file. The expected modes depend on the umask that the fixture sets.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// stat follows links, so a linked path reports on the file behind it. On failure the test is
// marked failed and a zeroed struct comes back, so the caller's own comparison still runs.
struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

// The umask belongs to the whole process, so the constructor sets a known 022 and the destructor
// puts the old one back for the tests that follow.
class StdFiles : public ::testing::Test {
 protected:
  StdFiles() : m_umask(::umask(022)) {}
  ~StdFiles() override { ::umask(m_umask); }

  // Saves `text` to `target` as the save operation does; *tempMode gets
  // the temporary file's mode while it is written.
  bool Save(const std::string& target, const std::string& text, mode_t* tempMode = nullptr,
            std::string* tempPath = nullptr) {
    std::unique_ptr<IFile> temp = files.CreateTempNextTo(target);
    if (!temp) return false;
    // The mode has to be read before Rename, while the temporary file still exists under its own
    // name.
    if (tempMode) *tempMode = StatOf(temp->Path()).st_mode & 07777;
    if (tempPath) *tempPath = temp->Path();
    const std::string path = temp->Path();
    // The && chain fixes the order: a failed write or close stops before Rename, so the target is
    // replaced only by a file that is complete and closed.
    return temp->Write(text.data(), static_cast<std::uint32_t>(text.size())) && temp->Close() &&
           files.Rename(path, target);
  }

  TempFolder folder{"quillon-files"};
  StdFileSystem files;

 private:
  mode_t m_umask;
};

}  // namespace

TEST_F(StdFiles, AReplacedFileKeepsItsModeAndTheTemporaryFileNeverHadMore) {
  // 0666 is the telling case: under the umask of 022 a newly created file would end up as 0644, so
  // the old mode has to be set explicitly. 0600 checks the other side, that the temporary file is
  // not open to more users than the target was.
  for (const mode_t mode : {0600, 0640, 0666, 0751}) {
    SCOPED_TRACE(mode);
    const std::string target = folder.Path("backup.bin");
    std::ofstream(target) << "old";
    ASSERT_EQ(::chmod(target.c_str(), mode), 0);
    mode_t tempMode = 0;
    ASSERT_TRUE(Save(target, "new", &tempMode));
    EXPECT_EQ(StatOf(target).st_mode & 07777, mode);
    EXPECT_EQ(tempMode, mode);
    EXPECT_EQ(ReadText(target), "new");
  }
  // A new file gets what the umask leaves.
  ASSERT_TRUE(Save(folder.Path("fresh.bin"), "x"));
  // A new file has no earlier mode to keep: 0666 without the bits of 022 is 0644.
  EXPECT_EQ(StatOf(folder.Path("fresh.bin")).st_mode & 07777, 0644u);
}

TEST_F(StdFiles, AReplacedFileKeepsItsGroup) {
  const std::string target = folder.Path("backup.bin");
  std::ofstream(target) << "old";
  // Root may give any group; anyone else one of their own other groups.
  gid_t other = ::getegid() + 4242;
  if (::geteuid() != 0) {
    gid_t groups[64];
    // With more than 64 groups getgroups returns -1; the loop then does nothing and the test is
    // skipped.
    const int n = ::getgroups(64, groups);
    other = ::getegid();
    for (int i = 0; i < n; ++i)
      if (groups[i] != ::getegid()) other = groups[i];
    if (other == ::getegid()) GTEST_SKIP() << "no second group to give";
  }
  // An owner of -1 tells chown to leave the owner alone and change the group only.
  ASSERT_EQ(::chown(target.c_str(), static_cast<uid_t>(-1), other), 0);
  ASSERT_TRUE(Save(target, "new"));
  EXPECT_EQ(StatOf(target).st_gid, other);
}

TEST_F(StdFiles, ALinkedTargetSavesToTheFileItPointsTo) {
  fs::create_directory(folder.Path("real"));
  const std::string real = folder.Path("real/image.bin");
  std::ofstream(real) << "old";
  // A relative link is resolved from the folder it lies in, not from the working directory. The
  // second link points at the first, so two steps have to be followed, and the third names a file
  // that does not exist yet.
  fs::create_symlink("real/image.bin", folder.Path("relative.bin"));
  fs::create_symlink(folder.Path("relative.bin"), folder.Path("chain.bin"));
  fs::create_symlink("real/new.bin", folder.Path("dangling.bin"));
  for (const char* link : {"relative.bin", "chain.bin"}) {
    SCOPED_TRACE(link);
    std::string temp;
    ASSERT_TRUE(Save(folder.Path(link), link, nullptr, &temp));
    EXPECT_TRUE(fs::is_symlink(folder.Path(link)));
    EXPECT_EQ(ReadText(real), link);
    // The temporary file must lie beside the real file: a rename onto the link's own name would
    // replace the link and leave the real file old.
    EXPECT_EQ(fs::path(temp).parent_path(), fs::path(folder.Path("real")));
  }
  ASSERT_TRUE(Save(folder.Path("dangling.bin"), "made"));
  EXPECT_TRUE(fs::is_symlink(folder.Path("dangling.bin")));
  EXPECT_EQ(ReadText(folder.Path("real/new.bin")), "made");
}

// Rename gives the target's name to a new file and does not write into the old one, so the second
// hard link still leads to the old content.
TEST_F(StdFiles, AHardLinkedTargetIsReplaced) {
  const std::string target = folder.Path("image.bin");
  std::ofstream(target) << "old";
  fs::create_hard_link(target, folder.Path("other.bin"));
  ASSERT_TRUE(Save(target, "new"));
  EXPECT_EQ(ReadText(target), "new");
  EXPECT_EQ(ReadText(folder.Path("other.bin")), "old");
}

// What a file step's message says under it: the file and the system's reason.
TEST_F(StdFiles, TheLastFaultNamesTheFileAndTheSystemsReason) {
  const std::string missing = (folder.Root() / "none.bin").string();
  EXPECT_EQ(files.OpenRead(missing), nullptr);
  EXPECT_EQ(files.LastFault(), missing + ": No such file or directory");
  const std::string folderless = (folder.Root() / "none" / "saved.bin").string();
  EXPECT_EQ(files.CreateTempNextTo(folderless), nullptr);
  // Only the start of the text is compared and the reason is searched for, so whatever stands
  // between the folder and the reason is left open.
  EXPECT_EQ(files.LastFault().rfind((folder.Root() / "none").string(), 0), 0u) << files.LastFault();
  EXPECT_NE(files.LastFault().find(": No such file or directory"), std::string::npos) << files.LastFault();

  // The guard refuses to create a file inside its folder and reports that in words of its own.
  // Reading there is allowed, so a failed OpenRead hands on the fault of the file system
  // underneath.
  GuardedFileSystem guarded(files, folder.Root().string());
  EXPECT_EQ(guarded.Create((folder.Root() / "image.bin").string()), nullptr);
  EXPECT_NE(guarded.LastFault().find(": lies in the bench folder "), std::string::npos) << guarded.LastFault();
  EXPECT_EQ(guarded.OpenRead(missing), nullptr);
  EXPECT_EQ(guarded.LastFault(), missing + ": No such file or directory");
}

// Names already taken (another run saving to the same file) are passed
// over and left as they were; when every try is taken, the save fails.
TEST_F(StdFiles, ATakenTemporaryNameIsPassedOverAndNeverOverwritten) {
  // TempNumbers with the same seed gives the same series as the file system under test, so the
  // test can work out the names in advance and occupy them.
  constexpr std::uint64_t kSeed = 42;
  const std::string target = folder.Path("saved.bin");
  // With 2 names taken the third is used; with 16 every try meets a taken name and no file is
  // made.
  for (const int taken : {2, 16}) {
    SCOPED_TRACE(taken);
    TempNumbers numbers(kSeed);
    std::vector<std::string> names;
    for (int i = 0; i < taken; ++i) {
      names.push_back(folder.Path(TempName("saved.bin", numbers.Next())));
      std::ofstream(names.back()) << "other run";
    }
    StdFileSystem seeded({}, [] { return kSeed; });
    std::unique_ptr<IFile> temp = seeded.CreateTempNextTo(target);
    if (taken < 16) {
      ASSERT_NE(temp, nullptr) << seeded.LastFault();
      // Next() is at its third number here, the first one whose name was not occupied above.
      EXPECT_EQ(temp->Path(), folder.Path(TempName("saved.bin", numbers.Next())));
      EXPECT_TRUE(temp->Close());
      EXPECT_TRUE(seeded.Delete(temp->Path()));
    } else {
      EXPECT_EQ(temp, nullptr);
      EXPECT_EQ(seeded.LastFault(), target + ": no free temporary name beside it");
    }
    for (const std::string& name : names) {
      // A taken name must keep its content in both rounds, whether the save found a free name or
      // gave up.
      EXPECT_EQ(ReadText(name), "other run");
      fs::remove(name);
    }
  }
}

// A file that fails keeps its own fault, for a step that has only the file.
TEST(StdFile, ItsLastFaultNamesItAndTheSystemsReason) {
  // Opening /dev/full works, but writes to it fail with "No space left on device", which gives a
  // real system error without filling a disk.
  const int fd = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  std::string heard;
  // The callback gets the fault as well, so whoever wrapped the descriptor hears the same text
  // that the file keeps for itself.
  const std::unique_ptr<IFile> file =
      WrapDescriptor(fd, "wb", "/dev/full", [&heard](const std::string& fault) { heard = fault; });
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->LastFault(), "");
  const std::vector<std::uint8_t> bytes(1 << 16, 0x5A);  // more than the stream buffers
  EXPECT_FALSE(file->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
  EXPECT_EQ(file->LastFault(), "/dev/full: No space left on device");
  EXPECT_EQ(heard, file->LastFault());
}

// Told apart without their places, names meet exactly where Identify has
// them meet, and fail where it fails.
TEST_F(StdFiles, IdentifyFileTellsNamesApartAsIdentifyDoes) {
  fs::create_directory(folder.Path("d"));
  std::ofstream(folder.Path("d/a.bin")) << "a";
  std::ofstream(folder.Path("b.bin")) << "b";
  fs::create_hard_link(folder.Path("d/a.bin"), folder.Path("hard.bin"));
  fs::create_symlink(folder.Path("d/a.bin"), folder.Path("soft.bin"));
  fs::create_directory_symlink(folder.Path("d"), folder.Path("dl"));
  fs::create_symlink(folder.Path("nowhere.bin"), folder.Path("dangling.bin"));
  // The two links point at each other, so following either never ends at a file and Identify has
  // to fail.
  fs::create_symlink(folder.Path("loop2"), folder.Path("loop1"));
  fs::create_symlink(folder.Path("loop1"), folder.Path("loop2"));
  // The checks at the end go by position in this list: 0, 4 and 7 are spellings of d/a.bin, and
  // loop1 has to stay last.
  const std::vector<std::string> names = {"d/a.bin",     "b.bin",      "hard.bin",       "soft.bin",    "dl/a.bin",
                                          "d",           "dl",         "./d/../d/a.bin", "nowhere.bin", "dangling.bin",
                                          "dl/none.bin", "d/none.bin", "loop1"};
  // What both calls gave for one name: full comes from Identify and file from IdentifyFile. Both
  // are meaningful only when ok is true.
  struct Told {
    bool ok;
    FileIdentity full, file;
  };
  std::vector<Told> told;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    Told t{};
    std::string fullError, fileError;
    t.ok = files.Identify(folder.Path(name), &t.full, &fullError);
    // Both calls must agree on success and on the error text, so one can stand in for the other
    // without changing what is reported.
    EXPECT_EQ(files.IdentifyFile(folder.Path(name), &t.file, &fileError), t.ok);
    EXPECT_EQ(fileError, fullError);
    told.push_back(t);
  }
  EXPECT_FALSE(told.back().ok);  // the loop
  for (std::size_t i = 0; i < names.size(); ++i)
    for (std::size_t j = 0; j < names.size(); ++j) {
      // A name that failed has no identity to compare, so its pairs are left out.
      if (!told[i].ok || !told[j].ok) continue;
      SCOPED_TRACE(names[i] + " and " + names[j]);
      // The two kinds of identity are never compared with each other. What must match is the
      // verdict: a pair is equal under IdentifyFile exactly when it is equal under Identify.
      EXPECT_EQ(told[i].file == told[j].file, told[i].full == told[j].full);
    }
  // Spellings of one file meet; a missing name through a link meets its target.
  EXPECT_TRUE(told[0].file == told[4].file && told[0].file == told[7].file);
  // Neither name has a file behind it: the dangling link is followed to the missing name it points
  // to.
  EXPECT_TRUE(told[8].file == told[9].file);
  // Here the file is missing but its folder exists, once by its own name and once through the link
  // dl, so the folder part decides.
  EXPECT_TRUE(told[10].file == told[11].file);
  // Guards against an identity that calls everything equal, which the checks above would let
  // through.
  EXPECT_FALSE(told[0].file == told[1].file);
}
