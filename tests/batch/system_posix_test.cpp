// SPDX-License-Identifier: MIT
// The real program where it meets the operating system: closed and full
// streams, other processes, signals, files that are not what they seem.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <utility>

#include "programrun.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// How the program starts, besides its arguments.
struct Start {
  bool readerGone = false;   // nobody reads its output
  std::vector<int> blocked;  // the signals blocked in it at start
  bool errorsHeld = false;   // its error stream is a full pipe: its first line there waits for good
};

// The real program, started with its standard output on a pipe that the
// caller reads line by line, and its error stream and input on /dev/null.
// The signals the test sends, and SIGPIPE, have their default action in it
// and only `start.blocked` are blocked, whatever the test was started with.
class RunningProgram {
 public:
  explicit RunningProgram(const std::vector<std::string>& args, const Start& start = {}) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    // Wait() takes its status, which an ignored SIGCHLD would throw away.
    ::signal(SIGCHLD, SIG_DFL);
    if (start.readerGone) ::close(std::exchange(fds[0], -1));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    if (fds[0] >= 0) posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    int held[2] = {-1, -1};
    if (start.errorsHeld && ::pipe2(held, O_NONBLOCK | O_CLOEXEC) == 0) {
      const std::string block(4096, 'x');
      while (::write(held[1], block.data(), block.size()) > 0) {
      }
      ::fcntl(held[1], F_SETFL, 0);
      posix_spawn_file_actions_adddup2(&actions, held[1], 2);
      m_held = held[0];
    } else {
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t mask;
    sigemptyset(&mask);
    for (int signal : start.blocked) sigaddset(&mask, signal);
    posix_spawnattr_setsigmask(&attributes, &mask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::vector<std::string> all = {QUILLON_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&m_pid, QUILLON_BINARY, &actions, &attributes, argv.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(fds[1]);
    if (held[1] >= 0) ::close(held[1]);
    if (fds[0] >= 0) m_out = ::fdopen(fds[0], "r");
  }
  ~RunningProgram() {
    if (m_pid > 0) {
      Signal(SIGKILL);
      Wait();
    }
    if (m_out) std::fclose(m_out);
    if (m_held >= 0) ::close(m_held);
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // The next line of its output; empty at its end.
  std::string Line() {
    char line[512];
    return m_out && std::fgets(line, sizeof line, m_out) ? line : "";
  }
  void Signal(int signal) const { ::kill(m_pid, signal); }
  // The exit status, or -1 when it did not exit by itself.
  int Wait() {
    int wait = 0;
    const pid_t pid = std::exchange(m_pid, -1);
    if (pid <= 0 || ::waitpid(pid, &wait, 0) != pid) return -1;
    return WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
  }

 private:
  pid_t m_pid = -1;
  std::FILE* m_out = nullptr;
  int m_held = -1;  // the read end of a held error stream
};

// Root may write any file: the program then runs as nobody.
bool MayRunUnprivileged() { return ::geteuid() != 0 || std::filesystem::exists("/usr/bin/setpriv"); }

ProgramResult RunUnprivileged(std::vector<std::string> args) {
  if (::geteuid() != 0) return RunChild(QUILLON_BINARY, args);
  args.insert(args.begin(), {"--reuid=nobody", "--regid=nogroup", "--clear-groups", QUILLON_BINARY});
  return RunChild("/usr/bin/setpriv", args);
}

// A folder anyone may write in.
std::string OpenFolder(const std::string& path) {
  std::filesystem::create_directory(path);
  std::filesystem::permissions(path, std::filesystem::perms::all);
  return path;
}

// Readable by anyone, whatever the umask made of it; a folder they may
// also enter.
void LetAnyoneRead(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::perms read = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const fs::perms enter = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  fs::permissions(path, fs::is_directory(path) ? read | enter : read, fs::perm_options::add);
}

}  // namespace

TEST_F(BatchProgram, AClosedStandardOutputNeverLandsInTheSavedFile) {
  const std::string saved = folder.Path("saved.bin");
  const ProgramResult r = folder.Batch({"--save=" + saved}, ">&-");
  EXPECT_EQ(r.status, 0) << r.err;
  Bytes image = folder.BoardImage(0);
  image.resize(1024);
  EXPECT_EQ(folder.Read(saved), image);
}

TEST_F(BatchProgram, AFailedWriteToAStandardStreamFailsTheRun) {
  Bytes image = folder.BoardImage(0);
  image.resize(1024);
  folder.Write(folder.Path("image.bin"), image);
  struct Case {
    std::vector<std::string> args;
    std::string streams;  // after "2>&1" to the collecting pipe
    std::string err;
  };
  const Case cases[] = {
      {{"--read-ids"}, ">/dev/full", "quillon: standard output: No space left on device\n"},
      // Its one line on the error stream is the reboot reminder.
      {{"--program=" + folder.Path("image.bin")}, ">/dev/null 2>/dev/full", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.streams);
    const ProgramResult r = folder.Batch(c.args, c.streams);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
  }
  // The window program's answers that need no window.
  for (const char* option : {"--help", "--version"}) {
    const ProgramResult r = folder.Run({option}, ">/dev/full");
    EXPECT_EQ(r.status, 1) << option;
    EXPECT_EQ(r.err, "quillon: standard output: No space left on device\n") << option;
  }
}

TEST_F(BatchProgram, ABackupThatIsTheImageIsAUsageErrorAndTouchesNothing) {
  namespace fs = std::filesystem;
  Bytes image = folder.BoardImage(0);
  image.resize(1024);
  image[100] ^= 0xFF;
  folder.Write(folder.Path("same.bin"), image);
  fs::create_directory(folder.Path("sub"));
  fs::create_symlink(folder.Path("same.bin"), folder.Path("link.bin"));
  fs::create_hard_link(folder.Path("same.bin"), folder.Path("hard.bin"));
  const Bytes board = folder.BoardImage(0);
  struct Case {
    std::string image, backup;
  };
  const Case cases[] = {
      {"same", "same.bin"},  // the extension comes after the comparison
      {"same.bin", "./same.bin"}, {"same.bin", "sub/../same.bin"}, {"same.bin", "link.bin"},
      {"same.bin", "hard.bin"},   {"gone", "sub/../gone.bin"},  // no file yet: the same place
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image + " / " + c.backup);
    const ProgramResult r = folder.Batch({"--program=" + folder.Path(c.image), "--backup=" + folder.Path(c.backup)});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "quillon: --program=" + folder.Path(c.image) +
                                                     " and --backup=" + folder.Path(c.backup) + " name one file, " +
                                                     folder.Path(c.backup) + "; nothing was touched");
    EXPECT_EQ(folder.Read(folder.Path("same.bin")), image);
    EXPECT_EQ(folder.BoardImage(0), board);
  }
}

TEST_F(BatchProgram, FileFaultsNameThePathAndTheReason) {
  namespace fs = std::filesystem;
  mkfifo(folder.Path("fifo.bin").c_str(), 0644);
  fs::create_directory(folder.Path("folder.bin"));
  fs::create_symlink("/dev/zero", folder.Path("zero.bin"));
  struct Case {
    std::string option, file, named, fault, message;  // named: the path the fault names, when not the file
  };
  const Case cases[] = {
      {"--program=", "gone.bin", "", "No such file or directory", "File can't be opened"},
      {"--program=", "fifo.bin", "", "is a FIFO, not a regular file", "File can't be opened"},
      {"--program=", "folder.bin", "", "is a folder, not a file", "File can't be opened"},
      {"--program=", "zero.bin", "", "is a device, not a regular file", "File can't be opened"},
      {"--save=", "fifo.bin", "", "is a FIFO, not a regular file", "File can't be created"},
      // The temporary file beside it is what cannot be made.
      {"--save=", "missing/x.bin", "missing", "No such file or directory", "File can't be created"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option + c.file);
    const ProgramResult r = folder.Batch({c.option + folder.Path(c.file)});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillon: " + folder.Path(c.named.empty() ? c.file : c.named) + ": " + c.fault +
                         "\nquillon: " + c.message + "\n");
  }
  // A device named through a link: the device's own name.
  const ProgramResult r = folder.Batch({"--save=" + folder.Path("zero.bin")});
  EXPECT_EQ(r.err, "quillon: /dev/zero: is a device, not a regular file\nquillon: File can't be created\n");
  EXPECT_TRUE(fs::is_fifo(folder.Path("fifo.bin")));
  EXPECT_TRUE(fs::is_character_file("/dev/zero"));
}

// A bench image that refuses a write mid-program: the fault is its board's
// line, captioned and escaped like the program's own, and in its JSON
// object; the request still fails the run.
TEST_F(BatchProgram, ABenchFileFaultIsTheLineOfItsBoard) {
  namespace fs = std::filesystem;
  const std::string name = "board\x1B[2J.bin";
  nlohmann::json description = folder.Description();
  fs::rename(folder.Bench() + "/" + description["boards"][0]["boardImage"].get<std::string>(),
             folder.Bench() + "/" + name);
  description["boards"][0]["boardImage"] = name;
  folder.Describe(description);
  Bytes image = folder.BoardImage(0);
  image.resize(128 * 1024);
  image[100000] ^= 0xFF;
  folder.Write(folder.Path("image.bin"), image);
  const std::string fault = "quillon: " + folder.Bench() + "/" + name + ": File too large";
  const std::string escaped = "quillon: " + folder.Bench() + "/board\\x1B[2J.bin: File too large";

  // Any file of the program ends at 64 KiB: the bench image's writes past
  // it fail, and the signal that would end the program is ignored.
  const auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--fsize=65536", QUILLON_BINARY, "--batch", folder.SimOption(), "--size=131072",
                               "--program=" + folder.Path("image.bin")});
    ::signal(SIGXFSZ, SIG_IGN);
    const ProgramResult r = RunChild("prlimit", args);
    ::signal(SIGXFSZ, SIG_DFL);
    return r;
  };
  const ProgramResult lines = run({"--device=0,2"});
  EXPECT_EQ(lines.status, 1);
  EXPECT_NE(lines.err.find("[0] " + escaped + "\n"), std::string::npos) << lines.err;
  EXPECT_EQ(lines.err.find('\x1B'), std::string::npos) << lines.err;
  EXPECT_EQ(lines.err.find("[2] " + escaped), std::string::npos) << lines.err;
  EXPECT_NE(folder.BoardImage(0)[100000], image[100000]) << "a write the file refused was kept";

  const ProgramResult json = run({"--json"});
  EXPECT_EQ(json.status, 1);
  const nlohmann::json messages = nlohmann::json::parse(json.out)["messages"];
  ASSERT_FALSE(messages.empty()) << json.out;
  EXPECT_EQ(messages[0], fault);
}

// A 4 MiB EEPROM in real time: a save of it runs for minutes unless stopped.
class InterruptedSave : public BatchProgram {
 protected:
  void SetUp() override {
    BatchProgram::SetUp();
    folder.MakeBench("real");
    folder.Write(folder.Bench() + "/" + folder.Description()["boards"][0]["boardImage"].get<std::string>(),
                 Bytes(4 * 1024 * 1024, 0x5A));
  }
  std::vector<std::string> Save() const { return {"--batch", folder.SimOption(), "--size=4M", "--save=" + target}; }
  void ExpectTheEarlierFileAndNoTemporaryFile() const {
    EXPECT_EQ(folder.Read(target), earlier);
    for (const std::string& dir : {folder.Path(""), folder.Bench()}) {
      for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
  }
  const std::string target = folder.Path("backup.bin");
  const Bytes earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
};

TEST_F(InterruptedSave, SaysHowFarItGotAndLeavesTheEarlierFileAndNoTemporaryFile) {
  struct Case {
    int signal;
    int status;
    bool blockedAtStart;  // as a runner that keeps the signal for itself passes it on
  };
  for (const Case c : {Case{SIGINT, 130, false}, Case{SIGTERM, 143, false}, Case{SIGHUP, 129, false},
                       Case{SIGINT, 130, true}, Case{SIGTERM, 143, true}}) {
    SCOPED_TRACE(testing::Message() << c.signal << (c.blockedAtStart ? ", blocked at start" : ""));
    folder.Write(target, earlier);
    Start start;
    if (c.blockedAtStart) start.blocked = {c.signal};
    RunningProgram program(Save(), start);
    // The status line comes once the temporary file is there.
    ASSERT_EQ(program.Line(), "Reading from Board-EEPROM...\n");
    program.Signal(c.signal);
    // It stops at its next request and says so.
    const std::string stopped = program.Line();
    EXPECT_EQ(stopped.rfind("Saving stopped by the user after ", 0), 0u) << stopped;
    EXPECT_NE(stopped.find(" of 4194304 bytes: no file was kept!"), std::string::npos) << stopped;
    EXPECT_EQ(program.Wait(), c.status);
    ExpectTheEarlierFileAndNoTemporaryFile();
  }
}

// The second signal ends the run at once. Here the first one's notice
// cannot be written, which holds the run for good: only the second can
// end it.
TEST_F(InterruptedSave, ASecondSignalEndsItAtOnceAndLeavesTheEarlierFile) {
  folder.Write(target, earlier);
  Start start;
  start.errorsHeld = true;
  RunningProgram program(Save(), start);
  ASSERT_EQ(program.Line(), "Reading from Board-EEPROM...\n");
  program.Signal(SIGINT);
  program.Signal(SIGTERM);
  // Sent together, either may be the one taken second.
  const int status = program.Wait();
  EXPECT_TRUE(status == 130 || status == 143) << status;
  ExpectTheEarlierFileAndNoTemporaryFile();
}

// Under a file size limit (ulimit -f) a save fails with its reason; the
// signal the kernel sends for it ends nothing.
TEST_F(BatchProgram, ASaveThatReachesTheFileSizeLimitFailsAndKeepsTheEarlierFile) {
  const std::string target = folder.Path("kept.bin");
  const Bytes earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
  folder.Write(target, earlier);
  const ProgramResult r = RunChild(
      "prlimit", {"--fsize=4096", QUILLON_BINARY, "--batch", folder.SimOption(), "--size=65536", "--save=" + target});
  EXPECT_EQ(r.status, 1);
  // The name given, not the temporary file's, which is gone by now.
  EXPECT_NE(r.err.find("quillon: " + target + ": File too large\n"), std::string::npos) << r.err;
  EXPECT_EQ(folder.Read(target), earlier);
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path("")))
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

TEST_F(BatchProgram, AReaderThatWentAwayFailsTheRunAndLeavesNoTemporaryFile) {
  Start start;
  start.readerGone = true;
  RunningProgram program(
      {"--batch", folder.SimOption(), "--size=256", "--device=0,1", "--save=" + folder.Path("saved{index}.bin")},
      start);
  EXPECT_EQ(program.Wait(), 1);
  for (std::size_t board : {0u, 1u}) {
    Bytes image = folder.BoardImage(board);
    image.resize(256);
    EXPECT_EQ(folder.Read(folder.Path("saved" + std::to_string(board) + ".bin")), image) << board;
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path("")))
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

// A FIFO nobody reads does not hold the run, and a device the trace would
// write over (a disk, an adapter's node; /dev/zero stands for them) is
// refused before any request, also through a link.
TEST_F(BatchProgram, ATraceThatIsAFifoOrADeviceIsRefused) {
  ASSERT_EQ(::mkfifo(folder.Path("fifo").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", folder.Path("zero"));
  struct Case {
    std::string trace, fault;
  };
  const Case cases[] = {
      {folder.Path("fifo"), folder.Path("fifo") + ": is a FIFO, not a regular file"},
      {"/dev/zero", "/dev/zero: is a device, not a regular file"},
      {folder.Path("zero"), folder.Path("zero") + ": is a device, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trace);
    const ProgramResult r = folder.Batch({"--trace=" + c.trace, "--list"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillon: --trace=" + c.trace + ": " + c.fault + "\n");
    EXPECT_EQ(r.out, "");
  }
}

// A terminal and the null device take it.
TEST_F(BatchProgram, ATraceGoesToATerminalOrTheNullDevice) {
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(::grantpt(terminal), 0);
  ASSERT_EQ(::unlockpt(terminal), 0);
  const std::string name = ::ptsname(terminal);
  for (const std::string& trace : {name, std::string("/dev/null")}) {
    SCOPED_TRACE(trace);
    const ProgramResult r = folder.Batch({"--trace=" + trace, "--list"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
  }
  char seen[64] = {};
  EXPECT_GT(::read(terminal, seen, sizeof seen - 1), 0) << "the terminal got no trace";
  ::close(terminal);
}

// As cp and editors refuse it, a save or backup does not replace a file
// the user may not write, though the folder would let it.
TEST_F(BatchProgram, AFileTheUserMayNotWriteIsNotReplaced) {
  namespace fs = std::filesystem;
  if (!MayRunUnprivileged()) GTEST_SKIP() << "running as root without setpriv to drop privileges";
  const std::string out = OpenFolder(folder.Path("out"));
  const std::string target = out + "/kept.bin";
  const Bytes kept = {'k', 'e', 'p', 't'};
  folder.Write(target, kept);
  fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Bytes image = folder.BoardImage(1);
  image.resize(256);
  folder.Write(folder.Path("image.bin"), image);
  for (const std::string& path : {folder.Path(""), folder.Path("image.bin")}) LetAnyoneRead(path);
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--device=2", "--size=256", "--save=" + target}, "File can't be created"},
      {{"--device=1", "--size=256", "--program=" + folder.Path("image.bin"), "--backup=" + target},
       "File can't be created\nquillon: the backup to " + target + " failed; the board was not touched"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    // The built-in bench: nobody may not use the test's folder bench.
    std::vector<std::string> args = {"--batch", "--backend=sim"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramResult r = RunUnprivileged(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillon: " + target + ": Permission denied\nquillon: " + c.message + "\n");
    EXPECT_EQ(folder.Read(target), kept);
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1) << "a temporary file is left";
  }
}

// A loop of links is an error, never a link replaced by the saved file;
// a name as long as the file system takes is saved, its temporary name
// being short.
TEST_F(BatchProgram, ALinkLoopIsRefusedAndALongNameIsSaved) {
  namespace fs = std::filesystem;
  fs::create_symlink(folder.Path("loop2.bin"), folder.Path("loop1.bin"));
  fs::create_symlink(folder.Path("loop1.bin"), folder.Path("loop2.bin"));
  const ProgramResult loop = folder.Batch({"--device=2", "--size=256", "--save=" + folder.Path("loop1.bin")});
  EXPECT_EQ(loop.status, 2);
  EXPECT_EQ(loop.err.substr(0, loop.err.find('\n')), "quillon: --save=" + folder.Path("loop1.bin") + ": " +
                                                         folder.Path("loop1.bin") +
                                                         ": Too many levels of symbolic links; nothing was touched");
  EXPECT_TRUE(fs::is_symlink(folder.Path("loop1.bin")));
  EXPECT_TRUE(fs::is_symlink(folder.Path("loop2.bin")));

  const std::string longest = folder.Path(std::string(255 - 4, 'n') + ".bin");
  const ProgramResult saved = folder.Batch({"--device=2", "--size=256", "--save=" + longest});
  EXPECT_EQ(saved.status, 0) << saved.err;
  Bytes image = folder.BoardImage(2);
  image.resize(256);
  EXPECT_EQ(folder.Read(longest), image);
}

// A bench the user may not write is still theirs to read: a reading run
// shares the hold and makes nothing in the folder; a writing one is refused
// with the reason, the images unchanged.
TEST_F(BatchProgram, ABenchTheUserMayNotWriteIsStillRead) {
  namespace fs = std::filesystem;
  if (!MayRunUnprivileged()) GTEST_SKIP() << "running as root without setpriv to drop privileges";
  const std::string out = OpenFolder(folder.Path("out"));
  Bytes image = folder.BoardImage(2);
  image.resize(256);
  folder.Write(folder.Path("image.bin"), image);
  for (const std::string& path : {folder.Path(""), folder.Path("image.bin")}) LetAnyoneRead(path);
  const fs::perms readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const auto files = [&] {
    std::map<std::string, Bytes> found;
    for (const auto& entry : fs::directory_iterator(folder.Bench()))
      found[entry.path().string()] = folder.Read(entry.path());
    return found;
  };
  for (const auto& entry : fs::directory_iterator(folder.Bench())) fs::permissions(entry.path(), readable);
  fs::permissions(folder.Bench(), readable | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
  const auto before = files();
  const auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--batch", folder.SimOption(), "--device=2", "--size=256"});
    return RunUnprivileged(args);
  };
  const ProgramResult saved = run({"--save=" + out + "/saved.bin"});
  EXPECT_EQ(saved.status, 0) << saved.err;
  EXPECT_EQ(folder.Read(out + "/saved.bin"), image);
  const ProgramResult programmed = run({"--program=" + folder.Path("image.bin")});
  EXPECT_EQ(programmed.status, 1);
  EXPECT_NE(programmed.err.find(": Permission denied\n"), std::string::npos) << programmed.err;
  EXPECT_TRUE(files() == before) << "a bench file changed, came or went";
  fs::permissions(folder.Bench(), fs::perms::owner_all, fs::perm_options::add);
}
