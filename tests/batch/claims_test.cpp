// SPDX-License-Identifier: MIT
// Every file a run touches is claimed once, by what it is: two roles that
// meet in one file through a placeholder, a hard link, a symbolic link to
// the file or to a folder of its path end the run before anything is
// touched, through the real program.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "platform/file.h"
#include "platform/sim/bench.h"
#include "programrun.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Runs the real program on a bench folder with arguments that make two file roles meet, and checks
// that it refuses and changes nothing. Each case holds a setup, the arguments and the expected
// fault; Expect builds a new folder, runs the setup, takes a snapshot, runs the program and
// compares a second snapshot. Before the run {F} and {B} are replaced by real paths, while
// {index}, {device} and {board-id} are left for the program to fill. The last tests cover runs
// that may go ahead and a trace that must survive a refusal.
std::string Replaced(std::string text, const std::string& token, const std::string& by) {
  // The search goes on behind the inserted text, so a replacement that contains the token itself
  // cannot loop forever.
  for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + by.size()))
    text.replace(at, token.size(), by);
  return text;
}

// A bench of the three default boards, with an image to program for each
// (by index: i0.bin, by device: p5231.bin) and the folders d2 and bk1.
class Claims {
 public:
  Claims() {
    folder.MakeBench();
    // The order follows the bench's board indexes, so p5231.bin and i0.bin hold the same image,
    // made from board 0.
    const char* devices[] = {"5231", "5208", "4146"};
    for (std::size_t i = 0; i < 3; ++i) {
      Bytes image = folder.BoardImage(i);
      // The length matches the --size=1k that the programming cases pass.
      image.resize(1024);
      // The flipped byte makes the image differ from the board image it was made from, so a run
      // that programmed it by mistake would show in the snapshot.
      image[100] ^= 0xFF;  // outside the header and the START block
      folder.Write(folder.Path("i" + std::to_string(i) + ".bin"), image);
      folder.Write(folder.Path(std::string("p") + devices[i] + ".bin"), image);
    }
    // Both folders are real targets for the links of the symbolic link cases: d0 and d1 lead to
    // d2, and bk0 leads to bk1.
    fs::create_directory(folder.Path("d2"));
    fs::create_directory(folder.Path("bk1"));
  }

  // `text` with {F} this folder's path and a separator, {B} the bench's.
  std::string Fill(const std::string& text) const {
    // The folder's path ends in a separator and the bench's does not, so cases write {F}i0.bin but
    // {B}/bench.json. Tokens match with their braces, so {index} and {board-id} pass through
    // unchanged.
    return Replaced(Replaced(text, "{F}", folder.Path("")), "{B}", folder.Bench());
  }
  std::vector<std::string> Fill(const std::vector<std::string>& texts) const {
    std::vector<std::string> filled;
    for (const std::string& text : texts) filled.push_back(Fill(text));
    return filled;
  }

  // Every file below the folder with its bytes, every link with its target.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> seen;
    // The iterator does not follow links to folders by default, so a linked folder is listed as a
    // link and its files are recorded only under their real path.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder.Path(""))) {
      const std::string name = entry.path().string();
      // Must come before the folder test, which follows links: a link to a folder would be
      // recorded as a plain folder, and a changed target would go unseen.
      if (entry.is_symlink()) {
        seen[name] = "link to " + fs::read_symlink(entry.path()).string();
      } else if (entry.is_directory()) {
        seen[name] = "folder";
      } else {
        seen[name] = ReadText(name);
      }
    }
    return seen;
  }

  BenchFolder folder;
};

// One refused run. A null setup means that the standard folder is enough. The fault is written
// without the leading program name and the closing words about nothing being touched, which Expect
// adds, and its {F} and {B} are filled like those of the arguments.
struct Case {
  const char* what;
  std::function<void(const Claims&)> setup;
  std::vector<std::string> args;  // after --batch and --sim=, with {F} and {B}
  std::string fault;              // the first line of the error stream
};

// Takes the new name first and the existing file second, the reverse of the library call. The
// target must exist already, as a hard link cannot point to a missing file.
void Link(const Claims& c, const std::string& link, const std::string& target) {
  fs::create_hard_link(c.Fill(target), c.Fill(link));
}

// Changes a board's ids through the real program, so that {board-id} gives the name a case needs.
// The run writes to the bench and therefore belongs in a setup, before the first snapshot. A
// failed ASSERT leaves only this function; the case still runs on.
void NewIds(const Claims& c, const std::string& device, const std::string& ids) {
  const ProgramResult r = c.folder.Batch({"--device=" + device, "--write-ids=" + ids, "--yes"});
  ASSERT_EQ(r.status, 0) << r.err;
}

void Expect(const Case& c) {
  SCOPED_TRACE(c.what);
  // A new folder for each case, so links and changed ids do not carry over to the next one.
  const Claims claims;
  if (c.setup) c.setup(claims);
  // Taken after the setup, so that only changes made by the refused run count.
  const auto before = claims.Snapshot();
  const ProgramResult r = claims.folder.Batch(claims.Fill(c.args));
  EXPECT_EQ(r.status, 2) << r.err;
  // Only the first line is compared, so the program may print more below it.
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "quillon: " + claims.Fill(c.fault) + "; nothing was touched");
  // Compared inside EXPECT_TRUE, so that a failure prints the message and not the bytes of every
  // file.
  EXPECT_TRUE(claims.Snapshot() == before) << "a file changed, came or went";
}

// Shared end of the faults for new files in the bench folder. Its {B} is filled in Expect together
// with the rest of the fault.
const char kInBench[] = " lies in the bench folder {B}, whose files are the boards' EEPROMs";

}  // namespace

TEST(FileClaims, RolesMeetingThroughAPlaceholderOrAHardLinkTouchNothing) {
  // In the placeholder cases the clash shows only once the names are filled for each device:
  // --device=0,2 turns i{index}.bin into i0.bin and i2.bin, and the second is the trace. With
  // board 2 given the id 5231, its backup p{board-id}.bin becomes p5231.bin, which is the image
  // for device 0.
  const Case cases[] = {
      {"the trace is one board's image, by {index}",
       nullptr,
       {"--device=0,2", "--size=1k", "--program={F}i{index}.bin", "--trace={F}i2.bin"},
       "--trace={F}i2.bin and --program={F}i{index}.bin of device 2 name one file, {F}i2.bin"},
      {"the trace is a compared file, which stays unwritten",
       nullptr,
       {"--device=0,2", "--size=1k", "--compare={F}i{index}.bin", "--trace={F}i2.bin"},
       "--trace={F}i2.bin and --compare={F}i{index}.bin of device 2 name one file, {F}i2.bin"},
      {"the trace is a save not made yet, by {device}",
       nullptr,
       {"--device=0,1", "--size=1k", "--save={F}s{device}.bin", "--trace={F}s5208.bin"},
       "--trace={F}s5208.bin and --save={F}s{device}.bin of device 1 name one file, {F}s5208.bin"},
      {"the trace is the image, named without its extension",
       nullptr,
       {"--size=1k", "--program={F}i0", "--trace={F}i0.bin"},
       "--trace={F}i0.bin and --program={F}i0 name one file, {F}i0.bin"},
      {"the trace is the bench description",
       nullptr,
       {"--list", "--trace={B}/bench.json"},
       "--trace={B}/bench.json and --sim={B} name one file, {B}/bench.json"},
      {"a save onto the bench description",
       nullptr,
       {"--save={B}/bench.json"},
       "--sim={B} and --save={B}/bench.json name one file, {B}/bench.json"},
      {"a backup onto the board's own bench image",
       nullptr,
       {"--size=1k", "--program={F}i0.bin", "--backup={B}/board0-5231.bin"},
       "--sim={B} and --backup={B}/board0-5231.bin name one file, {B}/board0-5231.bin"},
      {"a save onto a folder",
       [](const Claims& c) { fs::create_directory(c.Fill("{F}dir.bin")); },
       {"--device=2", "--size=256", "--save={F}dir"},
       "--save={F}dir: {F}dir.bin is a folder, not a file"},
      {"a backup onto a folder",
       [](const Claims& c) { fs::create_directory(c.Fill("{F}dir.bin")); },
       {"--device=1", "--size=1k", "--program={F}p5208.bin", "--backup={F}dir.bin"},
       "--backup={F}dir.bin: {F}dir.bin is a folder, not a file"},
      {"the trace is the inspected file",
       nullptr,
       {"--inspect={F}i0.bin", "--trace={F}i0.bin"},
       "--trace={F}i0.bin and --inspect={F}i0.bin name one file, {F}i0.bin"},
      {"one board's backup by {board-id} is another's image by {device}",
       [](const Claims& c) { NewIds(c, "2", "7A19:5231"); },
       {"--device=0,2", "--size=1k", "--program={F}p{device}.bin", "--backup={F}p{board-id}.bin"},
       "--program={F}p{device}.bin of device 0 and --backup={F}p{board-id}.bin of device 2 name one file, "
       "{F}p5231.bin"},
      {"two boards' backups by {board-id}",
       [](const Claims& c) { NewIds(c, "2", "7A19:D331"); },
       {"--device=0,2", "--size=1k", "--program={F}p{device}.bin", "--backup={F}b{board-id}.bin"},
       "--backup={F}b{board-id}.bin of device 0 and --backup={F}b{board-id}.bin of device 2 name one file, "
       "{F}bD331.bin"},
      {"a save by {device} onto a bench image",
       nullptr,
       {"--device=1", "--size=1k", "--save={B}/board1-{device}.bin"},
       "--sim={B} and --save={B}/board1-{device}.bin name one file, {B}/board1-5208.bin"},
      {"a save by {device} into the bench folder",
       nullptr,
       {"--device=1", "--size=1k", "--save={B}/new-{device}.bin"},
       std::string("--save={B}/new-{device}.bin ({B}/new-5208.bin)") + kInBench},
      {"the trace is a new file in the bench folder",
       nullptr,
       {"--list", "--trace={B}/trace.txt"},
       std::string("--trace={B}/trace.txt") + kInBench},
      {"the trace is a hard link to a bench image",
       [](const Claims& c) { Link(c, "{F}hl.bin", "{B}/board1-5208.bin"); },
       {"--list", "--trace={F}hl.bin"},
       "--trace={F}hl.bin and --sim={B} name one file, {F}hl.bin"},
      {"the trace is a hard link to the bench description",
       [](const Claims& c) { Link(c, "{F}hl.json", "{B}/bench.json"); },
       {"--device=2", "--size=256", "--save={F}x.bin", "--trace={F}hl.json"},
       "--trace={F}hl.json and --sim={B} name one file, {F}hl.json"},
      {"the backup is a hard link to the image",
       [](const Claims& c) { Link(c, "{F}hb.bin", "{F}p5231.bin"); },
       {"--size=1k", "--program={F}p5231.bin", "--backup={F}hb.bin"},
       "--program={F}p5231.bin and --backup={F}hb.bin name one file, {F}hb.bin"},
      {"the backup is a hard link to another board's bench image",
       [](const Claims& c) { Link(c, "{F}hb.bin", "{B}/board0-5231.bin"); },
       {"--device=1", "--size=1k", "--program={F}p5208.bin", "--backup={F}hb.bin"},
       "--sim={B} and --backup={F}hb.bin name one file, {F}hb.bin"},
      {"two boards' saves, one a hard link to the other",
       [](const Claims& c) {
         // The file has to exist before it can be linked. Device 0 saves to s5231.bin and device 1
         // to s5208.bin, two names that are then one file.
         c.folder.Write(c.Fill("{F}s5208.bin"), {1, 2, 3});
         Link(c, "{F}s5231.bin", "{F}s5208.bin");
       },
       {"--device=0,1", "--size=1k", "--save={F}s{device}.bin"},
       "--save={F}s{device}.bin of device 0 and --save={F}s{device}.bin of device 1 name one file, {F}s5208.bin"},
      {"a program from another board's bench image writes that bench",
       nullptr,
       {"--device=0", "--size=1k", "--program={B}/board1-5208.bin"},
       "--sim={B} and --program={B}/board1-5208.bin name one file, {B}/board1-5208.bin"},
  };
  for (const Case& c : cases) Expect(c);
}

#ifndef _WIN32
TEST(FileClaims, RolesMeetingThroughSymbolicLinksTouchNothing) {
  // Makes a setup from two path patterns. It captures them by value because it runs later, in
  // Expect, and fills them only then, since each case has its own folder.
  const auto link = [](const std::string& path, const std::string& target) {
    return [path, target](const Claims& c) { fs::create_symlink(c.Fill(target), c.Fill(path)); };
  };
  // A symbolic link may point to a file that does not exist yet, unlike a hard link. That lets
  // dl.bin lead to new.bin before either the save or the trace has made it.
  const Case cases[] = {
      {"the trace is a link to the image",
       link("{F}ln.bin", "{F}p5231.bin"),
       {"--size=1k", "--program={F}p5231.bin", "--trace={F}ln.bin"},
       "--trace={F}ln.bin and --program={F}p5231.bin name one file, {F}p5231.bin"},
      {"a save through a link onto a bench image",
       link("{F}lb.bin", "{B}/board2-4146.bin"),
       {"--device=2", "--size=256", "--save={F}lb.bin"},
       "--sim={B} and --save={F}lb.bin name one file, {F}lb.bin"},
      {"a save through a link that points nowhere yet, onto the trace",
       link("{F}dl.bin", "{F}new.bin"),
       {"--size=256", "--save={F}dl.bin", "--trace={F}new.bin"},
       "--trace={F}new.bin and --save={F}dl.bin name one file, {F}dl.bin"},
      {"three boards' saves through folders linked to one",
       [](const Claims& c) {
         // With d2 a real folder, d0/x.bin, d1/x.bin and d2/x.bin are one file. The expected fault
         // names the first pair to meet, devices 0 and 1.
         fs::create_directory_symlink(c.Fill("{F}d2"), c.Fill("{F}d0"));
         fs::create_directory_symlink(c.Fill("{F}d2"), c.Fill("{F}d1"));
       },
       {"--device=all", "--size=1k", "--save={F}d{index}/x.bin"},
       "--save={F}d{index}/x.bin of device 0 and --save={F}d{index}/x.bin of device 1 name one file, {F}d1/x.bin"},
      {"two boards' backups through a linked folder",
       link("{F}bk0", "{F}bk1"),
       {"--device=0,1", "--size=1k", "--program={F}p{device}.bin", "--backup={F}bk{index}/b.bin"},
       "--backup={F}bk{index}/b.bin of device 0 and --backup={F}bk{index}/b.bin of device 1 name one file, "
       "{F}bk1/b.bin"},
      {"the trace through a link to the bench folder",
       link("{F}bl", "{B}"),
       {"--list", "--trace={F}bl/t.txt"},
       std::string("--trace={F}bl/t.txt") + kInBench},
      {"a backup through a link to the bench folder",
       link("{F}bl", "{B}"),
       {"--device=1", "--size=1k", "--program={F}p5208.bin", "--backup={F}bl/new.bin"},
       std::string("--backup={F}bl/new.bin") + kInBench},
      {"a trace in a loop of links",
       [](const Claims& c) {
         // The two links point at each other, so the name never resolves to a file. The expected
         // fault is the system's own error text and not a clash of two roles.
         fs::create_symlink(c.Fill("{F}loop2"), c.Fill("{F}loop1"));
         fs::create_symlink(c.Fill("{F}loop1"), c.Fill("{F}loop2"));
       },
       {"--list", "--trace={F}loop1"},
       "--trace={F}loop1: {F}loop1: Too many levels of symbolic links"},
  };
  for (const Case& c : cases) Expect(c);
}
#endif

// Files that are only read may meet, and distinct files go ahead.
TEST(FileClaims, FilesOnlyReadMayMeet) {
  const Claims claims;
  // A small EEPROM: the real program pauses as a board would.
  Bytes image = claims.folder.BoardImage(1);
  // Cut to 256 bytes and written back as board 1's bench image, so that --size=256 covers the
  // whole EEPROM and the save below can be compared with image byte for byte.
  image.resize(256);
  claims.folder.Write(claims.Fill("{B}/board1-5208.bin"), image);
  // Here the bench's own image is named as the file to compare with. The board is only read and so
  // is the file, so the run goes ahead, while --program with a bench image is refused above.
  const ProgramResult compare =
      claims.folder.Batch(claims.Fill({"--device=1", "--size=256", "--compare={B}/board1-5208.bin"}));
  EXPECT_EQ(compare.status, 0) << compare.err;
  // The names become s5208.bin and s4146.bin next to t.txt, three distinct files outside the bench
  // folder.
  const ProgramResult saves =
      claims.folder.Batch(claims.Fill({"--device=1,2", "--size=256", "--save={F}s{device}.bin", "--trace={F}t.txt"}));
  EXPECT_EQ(saves.status, 0) << saves.err;
  EXPECT_EQ(claims.folder.Read(claims.Fill("{F}s5208.bin")), image);
  EXPECT_FALSE(claims.folder.Read(claims.Fill("{F}t.txt")).empty());
}

// A trace held by another process, or named by a run the bench refuses,
// keeps what it holds.
TEST(FileClaims, ARefusedRunLeavesItsTraceAsItWas) {
  const Claims claims;
  const std::string trace = claims.Fill("{F}trace.txt");
  const std::string live = "the first run's trace\n";
  claims.folder.Write(trace, Bytes(live.begin(), live.end()));
  {
    std::string error;
    // Holds the bench open in this process until the block ends, so the run below is refused by
    // the bench. Leaving the block frees it, and the second half can then fail on the trace alone.
    const std::unique_ptr<sim::Bench> first = sim::Bench::OpenDir(claims.folder.Bench(), &error);
    ASSERT_TRUE(first) << error;
    const ProgramResult r = claims.folder.Batch({"--list", "--trace=" + trace});
    // Status 1, not the 2 of the clashing arguments: the command line is sound, but something it
    // needs is in use.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillon: " + claims.folder.Bench() + ": the bench is in use by another process\n");
    EXPECT_EQ(claims.folder.Read(trace), Bytes(live.begin(), live.end()));
  }
  bool busy = false;
  std::string error;
  // Must stay alive until the last check, as the open handle is what makes the trace count as held
  // by another process.
  std::unique_ptr<IFile> held = OpenAlone(trace, &busy, &error);
  ASSERT_TRUE(held) << error;
  // On the disk before the second run starts: Length flushes.
  ASSERT_TRUE(held->Write(live.data(), static_cast<std::uint32_t>(live.size())) && held->Length() > 0);
  const ProgramResult r = claims.folder.Batch({"--list", "--trace=" + trace});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quillon: --trace=" + trace + ": " + trace + ": is the trace of another running process\n");
  // Even the board list is missing, so the run was refused before it did its work.
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(claims.folder.Read(trace), Bytes(live.begin(), live.end()));
}
