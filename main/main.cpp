// SPDX-License-Identifier: MIT
// The program: picks one provider of each kind and a front end, and runs.
// Its options are those of batch/optiontable.cpp.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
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
#include "main/dialogs.h"
#include "main/programoptions.h"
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

// Hears "PATH: reason" of a fault of the backend's own files during a
// request, as the file layer's hook does.
using FaultHook = std::function<void(const std::string& fault)>;

// The device enumeration and driver channel of a backend, its files in
// `claims`; null with *error set when it cannot be opened.
using BackendOpen = std::shared_ptr<IComRuntime> (*)(const ProgramOptions& options, CFileClaims& claims,
                                                     const FaultHook& onFault, std::string* error);

std::shared_ptr<IComRuntime> OpenSim(const ProgramOptions& options, CFileClaims& claims, const FaultHook& onFault,
                                     std::string* error) {
  std::shared_ptr<sim::Bench> bench =
      options.simDir ? sim::Bench::OpenDir(
                           *options.simDir, error,
                           options.readsBoards ? sim::Bench::Access::ReadOnly : sim::Bench::Access::ReadWrite, onFault)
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
std::shared_ptr<IComRuntime> OpenI2c(const ProgramOptions& options, CFileClaims&, const FaultHook&, std::string*) {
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
std::shared_ptr<IComRuntime> OpenKs(const ProgramOptions&, CFileClaims&, const FaultHook&, std::string* error) {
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

// What this build has, as the options' help and defaults say it.
BuildFeatures ThisBuild() {
  BuildFeatures build;
#if QUILLON_WITH_QT
  build.qt = true;
#endif
#if QUILLON_WITH_I2CDEV
  build.i2cDev = true;
#endif
#if QUILLON_WITH_KS && QUILLON_WITH_WIN32UI
  build.windows = true;
#endif
  return build;
}

// The providers of this build, by the name their option's choice gives.
template <class Open>
struct Provider {
  const char* name;
  Open open;
};

const Provider<BackendOpen> kBackends[] = {
#if QUILLON_WITH_KS
    {"ks", &OpenKs},
#endif
#if QUILLON_WITH_I2CDEV
    {"i2c", &OpenI2c},
#endif
    {"sim", &OpenSim},
};

const Provider<WindowOpen> kToolkits[] = {
#if QUILLON_QT_WINDOW
    {"qt", &ui::OpenQtWindowSystem},
#elif QUILLON_WITH_QT
    {"qt", &StartQtWindowProgram},
#endif
#if QUILLON_WITH_WIN32UI
    {"win32", &ui::OpenWin32WindowSystem},
#endif
    {"headless", &OpenHeadless},
};

// Null when this build has none of that name.
template <class Open, std::size_t N>
Open Find(const Provider<Open> (&table)[N], const std::string& name) {
  for (const Provider<Open>& provider : table)
    if (name == provider.name) return provider.open;
  return nullptr;
}

// Its files go into `claims`, their faults to `onFault`; with `trace`,
// every request of the backend goes there.
std::shared_ptr<IComRuntime> OpenBackend(const ProgramOptions& options, CFileClaims& claims, const FaultHook& onFault,
                                         IRequestTrace* trace, std::string* error) {
  const BackendOpen open = Find(kBackends, options.backend);
  if (!open) {
    *error = "--backend=" + options.backend + ": this build has no such backend";
    return nullptr;
  }
  std::shared_ptr<IComRuntime> com = open(options, claims, onFault, error);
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
  const std::shared_ptr<IComRuntime> com = OpenBackend(options, frontEnd.Claims(), say, trace.Trace(), &error);
  if (!com) return frontEnd.Failure(error);
  RealPause realPause;
  return frontEnd.Run(BatchDialogs(*com, PauseOf(*com, realPause)), files);
}

int RunBatch(const ProgramOptions& options, CTraceFile& trace, const std::string& appName,
             const std::string& optionError) {
  CBatchConsole console(std::cout, std::cerr, IsTerminal(stderr), [] { return std::chrono::steady_clock::now(); });
  CBatchFrontEnd frontEnd(appName, console, ThisBuild());
  const CInterruptWatch watch([&frontEnd](const std::string& what, int status) { frontEnd.Interrupt(what, status); });
  return frontEnd.Finish(RunBatchOn(console, frontEnd, options, trace, appName, optionError));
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
  const WindowOpen open = Find(kToolkits, DefaultChoice(RowOf(Option::Toolkit), ThisBuild()));
  return open ? open(argc, argv, &ignored) : nullptr;
}

void ShowUsageError(int& argc, char** argv, const std::string& appName, const std::string& error) {
  if (const std::unique_ptr<ui::IWindowSystem> windows = OpenBoxes(argc, argv))
    windows->ShowStartError(appName, appName + ": " + error + "\n\n" + WindowUsage(appName, ThisBuild()));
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
    std::fprintf(stderr, "%s: %s\n%s", appName.c_str(), error.c_str(), WindowUsage(appName, ThisBuild()).c_str());
    ShowUsageError(argc, argv, appName, error);
    return kBatchUsageError;
  }
  if (options.help) {
    return Answer(argc, argv, appName, WindowHelp(appName, ThisBuild()));
  }
  if (options.version) return Answer(argc, argv, appName, BatchVersion() + "\n");
  return std::nullopt;
}

// The toolkit the options ask for, opened; null when it cannot be, with
// *status the program's exit status.
std::unique_ptr<ui::IWindowSystem> OpenWindowSystem(int& argc, char** argv, const ProgramOptions& options,
                                                    const std::string& appName, int* status) {
  *status = kBatchUsageError;
  const std::string name = options.toolkit.value_or(DefaultChoice(RowOf(Option::Toolkit), ThisBuild()));
  const WindowOpen open = Find(kToolkits, name);
  if (!open) {
    std::fprintf(stderr, "%s: --toolkit=%s: this build has no such toolkit\n", appName.c_str(), name.c_str());
    return nullptr;
  }
  std::string error;
  std::unique_ptr<ui::IWindowSystem> windows = open(argc, argv, &error);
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
  const ProgramOptions options = ParseProgramOptions(argc, argv, ThisBuild(), &error);
  if (!error.empty()) return RefuseToStart(windows, appName, error);
  CFileClaims claims;
  ClaimTrace(claims, options.trace);
  // The window tells the failure of the request; this line says which file and why.
  const auto say = [&appName](const std::string& fault) {
    std::fprintf(stderr, "%s: %s\n", appName.c_str(), Printable(fault).c_str());
  };
  const std::shared_ptr<IComRuntime> com = OpenBackend(options, claims, say, trace.Trace(), &error);
  if (!com) return RefuseToStart(windows, appName, error);

  StdFileSystem machine;
  // The automatic mode's image.
  for (const std::string& arg : options.rest)
    if (arg.rfind('-', 0) != 0) {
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
  // Kept as the first usage error: the options are read all the same.
  std::string error;
  std::vector<std::string> args = ProgramArguments(systemArgc, systemArgv, &error);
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
  const ProgramOptions options = ParseProgramOptions(argc, argv, ThisBuild(), &error);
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
