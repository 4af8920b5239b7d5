// SPDX-License-Identifier: MIT
// The program: picks one provider of each kind and a front end, and runs.
//
// Options are switches of one token each, so that the image path stays the
// first argument that is not a switch:
//   --backend=NAME     where the boards are: ks (the boards' own driver, default on Windows), i2c
//                      (i2c-dev, default on Linux) or sim (the simulated bench; default with --sim=)
//   --i2c-page=BYTES   with i2c: the board EEPROM's page, for a chip whose page its size does not tell
//   --i2c-bus=BUS      with i2c: the one adapter to use, whatever its parent (N, /dev/i2c-N or its name)
//   --board=MODEL      with --i2c-bus: the board's PCI device ID (5231), when the adapter cannot tell it
//   --sim=DIR          a persistent simulated bench in DIR (created when missing)
//   --toolkit=NAME     the window toolkit: qt (default), win32 (default on Windows) or headless (no
//                      display: the automatic mode)
//   --trace=FILE       every driver request and its result, written to FILE as it happens
//   --batch            no window: one operation as the further options say (--batch --help)
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/quillonapp.h"
#include "app/quillondlg.h"
#include "app/tracefile.h"
#include "batch/batch.h"
#include "batch/runfiles.h"
#include "driver/devicepath.h"
#include "main/dialogs.h"
#include "platform/dialog/windowsystem.h"
#include "platform/file.h"
#include "platform/guardedfiles.h"
#include "platform/headless/windowsystem.h"
#include "platform/os/commandline.h"
#include "platform/os/process.h"
#include "platform/os/terminal.h"
#include "platform/pause.h"
#include "platform/printable.h"
#include "platform/sim/bench.h"
#include "workflows/fileclaims.h"
#if QUILLON_WITH_I2CDEV
#include "platform/i2cdev/geometry.h"
#include "platform/i2cdev/runtime.h"
#endif
#if QUILLON_QT_WINDOW
#include "platform/qt/windowsystem.h"
#elif QUILLON_WITH_QT
#include "platform/os/exec.h"
#endif
#if QUILLON_WITH_KS
#include "platform/win/runtime.h"
#endif
#if QUILLON_WITH_WIN32UI
#include "platform/win32ui/windowsystem.h"
#endif

namespace {

struct ProgramOptions {
  bool batch = false;
  bool help = false;  // --help or --version without --batch: said before any window
  bool version = false;
  std::string backend;                 // after parsing: --backend=, else sim for --sim=, else the first built
  std::optional<std::string> toolkit;  // none: the first of this build
  std::uint32_t i2cPage = 0;           // --i2c-page=BYTES: the board EEPROM's page; 0: from its size
  std::optional<std::string> i2cBus;   // --i2c-bus=BUS; none: the adapters of PCI boards
  std::optional<std::string> board;    // --board=MODEL; none: the adapter's PCI device ID
  std::optional<std::string> simDir;   // none: the built-in bench
  std::string trace;                   // --trace=FILE: every driver request goes there
  std::vector<std::string> rest;       // for the batch front end
  bool readsBoards = false;            // the run only reads the boards, and so the bench's files
};

// The device enumeration and driver channel of a backend, its files in
// `claims`; null with *error set when it cannot be opened.
using BackendOpen = std::shared_ptr<IComRuntime> (*)(const ProgramOptions& options, CFileClaims& claims,
                                                     std::string* error);

std::shared_ptr<IComRuntime> OpenSim(const ProgramOptions& options, CFileClaims& claims, std::string* error) {
  std::shared_ptr<sim::Bench> bench =
      options.simDir
          ? sim::Bench::OpenDir(*options.simDir, error,
                                options.readsBoards ? sim::Bench::Access::ReadOnly : sim::Bench::Access::ReadWrite)
          : sim::Bench::Default();
  if (!bench) return nullptr;
  if (options.simDir)
    claims.AddBench("--sim=" + *options.simDir, *options.simDir, bench->OwnFiles(),
                    options.readsBoards ? CFileClaims::Use::Reads : CFileClaims::Use::Writes);
  // The program never reads the request log; a long run would fill memory.
  bench->GetLog().SetRecording(false);
  return std::shared_ptr<IComRuntime>(bench, &bench->Com());
}

#if QUILLON_WITH_I2CDEV
std::shared_ptr<IComRuntime> OpenI2c(const ProgramOptions& options, CFileClaims&, std::string*) {
  i2cdev::I2cDevOptions i2cOptions;
  i2cOptions.boardPageBytes = options.i2cPage;
  i2cOptions.choice = {options.i2cBus.value_or(""), options.board.value_or("")};
  // Each adapter a run uses is held against other processes: by a batch run to its end, by a window only while
  // an operation runs.
  i2cOptions.writes = !options.readsBoards;
  i2cOptions.holdForRun = options.batch;
  // --list says which adapters it considered, and why one is not listed.
  i2cOptions.listAdapters =
      options.batch && std::find(options.rest.begin(), options.rest.end(), "--list") != options.rest.end();
  return i2cdev::CreateI2cDevRuntime(i2cOptions);
}
#endif

#if QUILLON_WITH_KS
std::shared_ptr<IComRuntime> OpenKs(const ProgramOptions&, CFileClaims&, std::string* error) {
  return win::CreateKsRuntime(error);
}
#endif

// A window toolkit for the program's length; null with *error set when it
// has nowhere to show a window.
using WindowOpen = std::unique_ptr<ui::IWindowSystem> (*)(int& argc, char** argv, std::string* error);

std::unique_ptr<ui::IWindowSystem> OpenHeadless(int&, char**, std::string*) {
  return ui::OpenHeadlessWindowSystem(std::cerr);
}

#if QUILLON_WITH_QT && !QUILLON_QT_WINDOW
// The Qt window is a program of its own, so that this one, and with it every
// batch run, loads no Qt library: it takes this process over, arguments and
// all.
std::unique_ptr<ui::IWindowSystem> StartQtWindowProgram(int&, char** argv, std::string* error) {
  const std::string program = BesideThisProgram(QUILLON_QT_PROGRAM);
  *error = "the window program " + program + " cannot be started: " + ReplaceProcess(program, argv) +
           " (--batch and --toolkit=headless need no window)";
  return nullptr;
}
#endif

// Every provider the program knows, by the name its option gives; one that
// this build leaves out has no open. The first one built is the default.
template <class Open>
struct Provider {
  const char* name;
  Open open;
  const char* help;  // what it is, for --help
};

// The real boards first: the simulated bench is never taken for them
// unless this build has no way to real ones.
const Provider<BackendOpen> kBackends[] = {
#if QUILLON_WITH_KS
    {"ks", &OpenKs, "the boards' own driver (the 32-bit program)"},
#else
    {"ks", nullptr, nullptr},
#endif
#if QUILLON_WITH_I2CDEV
    {"i2c", &OpenI2c, "the boards of i2c-dev"},
#else
    {"i2c", nullptr, nullptr},
#endif
    {"sim", &OpenSim, "the simulated bench (default with --sim=DIR; the window and --list then say \"simulated\")"},
};

const Provider<WindowOpen> kToolkits[] = {
#if QUILLON_QT_WINDOW
    {"qt", &ui::OpenQtWindowSystem, "the window"},
#elif QUILLON_WITH_QT
    {"qt", &StartQtWindowProgram, "the window"},
#else
    {"qt", nullptr, nullptr},
#endif
#if QUILLON_WITH_WIN32UI
    {"win32", &ui::OpenWin32WindowSystem, "the window"},
#else
    {"win32", nullptr, nullptr},
#endif
    {"headless", &OpenHeadless, "none: then only an IMAGE.bin does anything"},
};

template <class Open, std::size_t N>
const Provider<Open>* Find(const Provider<Open> (&table)[N], const std::string& name) {
  for (const Provider<Open>& provider : table)
    if (name == provider.name) return &provider;
  return nullptr;
}

template <class Open, std::size_t N>
const Provider<Open>* Default(const Provider<Open> (&table)[N]) {
  for (const Provider<Open>& provider : table)
    if (provider.open) return &provider;
  return nullptr;
}

// "a, b or c"
template <class Open, std::size_t N>
std::string Names(const Provider<Open> (&table)[N]) {
  std::string names;
  for (std::size_t i = 0; i < N; ++i) names += (i == 0 ? "" : i + 1 == N ? " or " : ", ") + std::string(table[i].name);
  return names;
}

// "a|b" of those this build has, and "what a (default), what b or what c".
template <class Open, std::size_t N>
std::string BuiltChoices(const Provider<Open> (&table)[N]) {
  std::string names;
  for (const Provider<Open>& provider : table)
    if (provider.open) names += (names.empty() ? "" : "|") + std::string(provider.name);
  return names;
}
template <class Open, std::size_t N>
std::string BuiltHelp(const Provider<Open> (&table)[N]) {
  std::vector<std::string> helps;
  for (const Provider<Open>& provider : table)
    if (provider.open && std::find(helps.begin(), helps.end(), provider.help) == helps.end())
      helps.push_back(provider.help + std::string(helps.empty() ? " (default)" : ""));
  std::string text;
  for (std::size_t i = 0; i < helps.size(); ++i)
    text += (i == 0 ? "" : i + 1 == helps.size() ? " or " : ", ") + helps[i];
  return text;
}

// "  OPTION   text" as the help's other lines, the text wrapped under itself.
std::string OptionHelp(const std::string& option, const std::string& text, std::size_t column = 21) {
  const std::size_t width = 96;
  std::string line = "  " + option + "  ";
  if (line.size() < column) line.resize(column, ' ');
  std::string lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.size();
    if (line.size() + (end - start) > width) {
      const std::size_t space = text.rfind(' ', start + (width - line.size()));
      if (space != std::string::npos && space > start) end = space;
    }
    lines += line + text.substr(start, end - start) + "\n";
    line = std::string(column, ' ');
    start = end + (end < text.size() ? 1 : 0);
  }
  return lines;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// A device ID of the nine boards, as the device path gives it: four digits.
bool IsBoardModel(const std::string& text) {
  return text.size() == 4 && text.find_first_not_of("0123456789") == std::string::npos &&
         ChipClassFromDeviceId(text, -1) != -1;
}

// The options of the program itself; the first fault goes to *error.
ProgramOptions ParseProgramOptions(int argc, const char* const* argv, std::string* error) {
  ProgramOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--batch") {
      options.batch = true;
    } else if (StartsWith(arg, "--backend=")) {
      options.backend = arg.substr(std::string("--backend=").size());
      if (!Find(kBackends, options.backend) && error->empty()) *error = arg + ": the backend is " + Names(kBackends);
    } else if (StartsWith(arg, "--toolkit=")) {
      options.toolkit = arg.substr(std::string("--toolkit=").size());
      if (!Find(kToolkits, *options.toolkit) && error->empty()) *error = arg + ": the toolkit is " + Names(kToolkits);
    } else if (StartsWith(arg, "--i2c-page=")) {
      const std::string bytes = arg.substr(std::string("--i2c-page=").size());
      options.i2cPage =
          bytes.size() <= 3 && !bytes.empty() && bytes.find_first_not_of("0123456789") == std::string::npos
              ? static_cast<std::uint32_t>(std::stoul(bytes))
              : 0;
#if QUILLON_WITH_I2CDEV
      // Without the backend its page is no question: asking for it fails.
      if (!i2cdev::IsPageSize(options.i2cPage) && error->empty())
        *error = arg + ": the page is 1, 2, 4, 8, 16, 32, 64, 128 or 256 bytes";
#endif
    } else if (StartsWith(arg, "--i2c-bus=")) {
      options.i2cBus = arg.substr(std::string("--i2c-bus=").size());
      if (options.i2cBus->empty() && error->empty()) *error = "--i2c-bus= names no adapter";
    } else if (StartsWith(arg, "--board=")) {
      options.board = arg.substr(std::string("--board=").size());
      if (!IsBoardModel(*options.board) && error->empty())
        *error = arg + ": the board is 5208, 5213, 5227, 5231, 4102, 4117, 4125, 4139 or 4146";
    } else if (StartsWith(arg, "--sim=")) {
      options.simDir = arg.substr(std::string("--sim=").size());
      if (options.simDir->empty() && error->empty()) *error = "--sim= names no folder";
    } else if (StartsWith(arg, "--trace=")) {
      options.trace = arg.substr(std::string("--trace=").size());
      if (options.trace.empty() && error->empty()) *error = "--trace= names no file";
    } else if ((arg == "--sim" || arg == "--backend" || arg == "--toolkit" || arg == "--trace" || arg == "--i2c-page" ||
                arg == "--i2c-bus" || arg == "--board") &&
               error->empty()) {
      // "--sim DIR" would make DIR the image to program.
      *error = arg + " takes its value in the same token: " + arg +
               (arg == "--backend"    ? "=" + BuiltChoices(kBackends)
                : arg == "--toolkit"  ? "=" + BuiltChoices(kToolkits)
                : arg == "--sim"      ? "=DIR"
                : arg == "--i2c-page" ? "=BYTES"
                : arg == "--i2c-bus"  ? "=N"
                : arg == "--board"    ? "=MODEL"
                                      : "=FILE");
    } else {
      options.help = options.help || arg == "--help";
      options.version = options.version || arg == "--version";
      options.rest.push_back(arg);
    }
  }
  if (options.backend.empty()) options.backend = options.simDir ? "sim" : Default(kBackends)->name;
  if (options.backend != "sim" && options.simDir && error->empty())
    *error = "--sim= is for the simulated bench, not --backend=" + options.backend;
  if (options.backend != "i2c" && options.i2cPage != 0 && error->empty()) *error = "--i2c-page= is for --backend=i2c";
  if (options.backend != "i2c" && options.i2cBus && error->empty()) *error = "--i2c-bus= is for --backend=i2c";
  if (options.board && !options.i2cBus && error->empty()) *error = "--board= is for the adapter --i2c-bus= names";
  return options;
}

// Its files go into `claims`; with `trace`, every request of the backend
// goes there.
std::shared_ptr<IComRuntime> OpenBackend(const ProgramOptions& options, CFileClaims& claims, IRequestTrace* trace,
                                         std::string* error) {
  const Provider<BackendOpen>* backend = Find(kBackends, options.backend);
  if (!backend || !backend->open) {
    *error = "--backend=" + options.backend + ": this build has no such backend";
    return nullptr;
  }
  std::shared_ptr<IComRuntime> com = backend->open(options, claims, error);
  return com && trace ? TraceBackend(std::move(com), *trace) : com;
}

// Real boards always wait out their pauses; only a simulated bench on virtual
// time (tests) counts them instead.
IPause& PauseOf(IComRuntime& com, RealPause& realPause) {
  IPause* virtualTime = com.Simulated() ? com.VirtualTime() : nullptr;
  return virtualTime ? *virtualTime : realPause;
}

// The trace's own claim, and its opening once every claim holds: empty,
// or why it cannot be opened.
void ClaimTrace(CFileClaims& claims, const std::string& path) {
  if (!path.empty()) claims.Add("--trace=" + path, path, CFileClaims::Use::Writes);
}
std::string OpenTrace(CTraceFile& trace, const std::string& path) {
  const std::string fault = path.empty() ? "" : trace.Open(path);
  return fault.empty() ? "" : "--trace=" + path + ": " + fault;
}

int RunBatchOn(CBatchConsole& console, CBatchFrontEnd& frontEnd, ProgramOptions options, CTraceFile& trace,
               const std::string& appName, const std::string& optionError) {
  if (const std::optional<int> status = frontEnd.Parse(options.rest, optionError)) return *status;
  options.readsBoards = !frontEnd.WritesBoards();
  ClaimTrace(frontEnd.Claims(), options.trace);
  frontEnd.WhenClaimed([&trace, &options] { return OpenTrace(trace, options.trace); });
  // The dialog's messages name no file; this line says which and why.
  // A board's run says its own faults; --inspect has none running.
  const auto say = [&console, &appName](const std::string& fault) {
    if (!CRunFiles::SayFault(fault)) console.Note(appName, fault);
  };
  StdFileSystem machine(say);
  GuardedFileSystem files(machine, options.simDir.value_or(""), say);
  if (const std::optional<int> status = frontEnd.RunWithoutBoard(files)) return *status;
  std::string error;
  const std::shared_ptr<IComRuntime> com = OpenBackend(options, frontEnd.Claims(), trace.Trace(), &error);
  if (!com) return frontEnd.Failure(error);
  RealPause realPause;
  return frontEnd.Run(HeadlessDialogs(appName, *com, PauseOf(*com, realPause)), files);
}

// The backends of this build, as batch's --help and usage text name them.
BatchBackendHelp BatchBackends() {
  const std::size_t column = 25;  // as the rest of batch's --help
  BatchBackendHelp help;
  help.choices = BuiltChoices(kBackends);
  help.lines = OptionHelp("--backend=" + help.choices, BuiltHelp(kBackends), column);
#if QUILLON_WITH_I2CDEV
  help.lines +=
      OptionHelp("--i2c-page=BYTES", "with --backend=i2c: the board EEPROM's page (default: from its size)", column) +
      OptionHelp("--i2c-bus=N",
                 "with --backend=i2c: only adapter N (or /dev/i2c-N, or its name), whatever "
                 "registered it; --list says which adapters were considered",
                 column) +
      OptionHelp("--board=MODEL",
                 "the board on that adapter by PCI device ID (5208, 5213, 5227, 5231, "
                 "4102, 4117, 4125, 4139, 4146) when its parent does not tell",
                 column);
#endif
  return help;
}

int RunBatch(const ProgramOptions& options, CTraceFile& trace, const std::string& appName,
             const std::string& optionError) {
  CBatchConsole console(std::cout, std::cerr, IsTerminal(stderr), [] { return std::chrono::steady_clock::now(); });
  CBatchFrontEnd frontEnd(appName, console, BatchBackends());
  return frontEnd.Finish(RunBatchOn(console, frontEnd, options, trace, appName, optionError));
}

std::string WindowUsage(const std::string& appName) {
  return "usage: " + appName + " [--backend=" + BuiltChoices(kBackends) + "] [--toolkit=" + BuiltChoices(kToolkits) +
         "] [--sim=DIR] [--trace=FILE] [IMAGE.bin]\n"
         "       " +
         appName + " --batch OPERATION [SETTING...]   (" + appName + " --batch --help tells more)\n";
}

// What can be said without a window: help, version, usage errors and the
// want of a display.
// Whether the text reached standard output, as batch mode checks its lines.
int Delivered(const std::string& appName) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return kBatchSucceeded;
  std::fprintf(stderr, "%s: standard output: %s\n", appName.c_str(), std::strerror(errno));
  return kBatchFailed;
}

// A program built without a console (quillonw.exe) has no standard streams
// to be read: its usage errors come up in the toolkit's box as well, and
// its help and version in a box instead.
#if QUILLON_NO_CONSOLE
std::unique_ptr<ui::IWindowSystem> OpenBoxes(int& argc, char** argv) {
  std::string ignored;
  return Default(kToolkits)->open(argc, argv, &ignored);
}

void ShowUsageError(int& argc, char** argv, const std::string& appName, const std::string& error) {
  if (const std::unique_ptr<ui::IWindowSystem> windows = OpenBoxes(argc, argv))
    windows->ShowStartError(appName, appName + ": " + error + "\n\n" + WindowUsage(appName));
}

// False when no box can be shown.
bool ShowAnswer(int& argc, char** argv, const std::string& appName, const std::string& text) {
  const std::unique_ptr<ui::IWindowSystem> windows = OpenBoxes(argc, argv);
  if (windows) windows->ShowStartNotice(appName, text.substr(0, text.find_last_not_of('\n') + 1));
  return windows != nullptr;
}
#else
void ShowUsageError(int&, char**, const std::string&, const std::string&) {}
bool ShowAnswer(int&, char**, const std::string&, const std::string&) { return false; }
#endif

// The help or the version: in a box where there is no standard output.
int Answer(int& argc, char** argv, const std::string& appName, const std::string& text) {
  if (ShowAnswer(argc, argv, appName, text)) return kBatchSucceeded;
  std::fputs(text.c_str(), stdout);
  return Delivered(appName);
}

std::optional<int> AnswerWithoutWindow(int& argc, char** argv, const ProgramOptions& options,
                                       const std::string& appName, const std::string& error) {
  if (!error.empty()) {
    std::fprintf(stderr, "%s: %s\n%s", appName.c_str(), error.c_str(), WindowUsage(appName).c_str());
    ShowUsageError(argc, argv, appName, error);
    return kBatchUsageError;
  }
  if (options.help) {
    std::string help = WindowUsage(appName) +
                       "The window: saves, programs, erases and verifies the EEPROMs of the boards.\n"
                       "An IMAGE.bin programs the first board without user action and closes the window.\n" +
                       OptionHelp("--backend=" + BuiltChoices(kBackends), BuiltHelp(kBackends));
#if QUILLON_WITH_I2CDEV
    help +=
        "  --i2c-page=BYTES   with --backend=i2c: the board EEPROM's page (default: from its size)\n"
        "  --i2c-bus=N        with --backend=i2c: only adapter N (or /dev/i2c-N, or its name),\n"
        "                     whatever registered it (default: the adapters of PCI boards)\n"
        "  --board=MODEL      the board on that adapter, by PCI device ID (5208 ... 4146), when\n"
        "                     its parent is not the board's PCI device\n";
#endif
    help += OptionHelp("--toolkit=" + BuiltChoices(kToolkits), BuiltHelp(kToolkits)) +
            "  --sim=DIR          a persistent simulated bench in DIR\n"
            "  --trace=FILE       every driver request and its result, written to FILE\n"
            "  --help, --version  this text; the version\n";
    return Answer(argc, argv, appName, help);
  }
  if (options.version) return Answer(argc, argv, appName, BatchVersion() + "\n");
  return std::nullopt;
}

// The toolkit the options ask for, opened; null when it cannot be, with
// *status the program's exit status.
std::unique_ptr<ui::IWindowSystem> OpenWindowSystem(int& argc, char** argv, const ProgramOptions& options,
                                                    const std::string& appName, int* status) {
  *status = kBatchUsageError;
  const Provider<WindowOpen>* toolkit = options.toolkit ? Find(kToolkits, *options.toolkit) : Default(kToolkits);
  if (!toolkit->open) {
    std::fprintf(stderr, "%s: --toolkit=%s: this build has no such toolkit\n", appName.c_str(), toolkit->name);
    return nullptr;
  }
  std::string error;
  std::unique_ptr<ui::IWindowSystem> windows = toolkit->open(argc, argv, &error);
  if (!windows) std::fprintf(stderr, "%s: %s\n", appName.c_str(), error.c_str());
  return windows;
}

// Said on the error stream and by the toolkit, since the program may have
// been started from a desktop.
int RefuseToStart(ui::IWindowSystem& windows, const std::string& appName, const std::string& error) {
  std::fprintf(stderr, "%s: %s\n", appName.c_str(), error.c_str());
  windows.ShowStartError(appName, error);
  return 1;
}

int RunWindow(ui::IWindowSystem& windows, CTraceFile& trace, int argc, char** argv, const std::string& appName) {
  // Read again: the toolkit may have taken its own options out of argv.
  std::string error;
  const ProgramOptions options = ParseProgramOptions(argc, argv, &error);
  if (!error.empty()) return RefuseToStart(windows, appName, error);
  CFileClaims claims;
  ClaimTrace(claims, options.trace);
  const std::shared_ptr<IComRuntime> com = OpenBackend(options, claims, trace.Trace(), &error);
  if (!com) return RefuseToStart(windows, appName, error);

  StdFileSystem machine;
  // The automatic mode's image.
  for (const std::string& arg : options.rest)
    if (!StartsWith(arg, "-")) {
      claims.Add(arg, arg, CFileClaims::Use::Reads);
      break;
    }
  error = claims.Check(machine);
  if (!error.empty()) {
    RefuseToStart(windows, appName, error);
    return kBatchUsageError;
  }
  error = OpenTrace(trace, options.trace);
  if (!error.empty()) return RefuseToStart(windows, appName, error);
  GuardedFileSystem files(machine, options.simDir.value_or(""));
  RealPause realPause;
  PlatformServices services;
  services.ui = &windows.Toolkit();
  services.com = com.get();
  services.files = &files;
  services.pause = &PauseOf(*com, realPause);
  services.settings = windows.UserSettings();

  CQuillonApp app(services);
  const int status = app.Run(argc, argv);
  if (!app.ExitReason().empty()) std::fprintf(stderr, "%s: %s\n", appName.c_str(), Printable(app.ExitReason()).c_str());
  return status;
}

}  // namespace

int main(int systemArgc, char** systemArgv) {
  PrepareProcess();
  std::vector<std::string> args = ProgramArguments(systemArgc, systemArgv);
#if QUILLON_QT_WINDOW
  // Started by the desktop rather than by quillon: it speaks as quillon all
  // the same, in its lines and message box captions.
  if (!args.empty() && AppNameFromPath(args[0]) == "quillon-qt") args[0] = "quillon";
#endif
  std::vector<char*> pointers;
  pointers.reserve(args.size() + 1);
  for (std::string& arg : args) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  int argc = static_cast<int>(args.size());
  char** argv = pointers.data();
  const std::string appName = AppNameFromPath(argc > 0 ? argv[0] : "quillon");
  std::string error;
  const ProgramOptions options = ParseProgramOptions(argc, argv, &error);
  // No window and no QApplication in batch mode: it runs where no display is.
  std::unique_ptr<ui::IWindowSystem> windows;
  if (!options.batch) {
    if (const std::optional<int> status = AnswerWithoutWindow(argc, argv, options, appName, error)) return *status;
    int status = 0;
    windows = OpenWindowSystem(argc, argv, options, appName, &status);
    if (!windows) return status;
  }
  CTraceFile trace;
  if (error.empty() && !options.trace.empty()) trace.Begin();
  int status =
      options.batch ? RunBatch(options, trace, appName, error) : RunWindow(*windows, trace, argc, argv, appName);
  if (!trace.Complete()) {
    std::fprintf(stderr, "%s: --trace=%s: the trace could not be written whole\n", appName.c_str(),
                 options.trace.c_str());
    status = std::max(status, kBatchFailed);
  }
  return status;
}
