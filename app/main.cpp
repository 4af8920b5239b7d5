// The program: picks one provider of each kind and a front end, and runs.
//
// Options are switches of one token each, so that the image path stays the
// first argument that is not a switch:
//   --backend=NAME     where the boards are: sim (default, the simulated bench) or i2c (i2c-dev)
//   --sim=DIR          a persistent simulated bench in DIR (created when missing)
//   --toolkit=NAME     the window toolkit: qt (default) or headless (no display: the automatic mode)
//   --batch            no window: one operation as the further options say (--batch --help)
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/quillonapp.h"
#include "batch/batch.h"
#include "platform/dialog/windowsystem.h"
#include "platform/file.h"
#include "platform/headless/windowsystem.h"
#include "platform/pause.h"
#include "platform/sim/bench.h"
#include "platform/terminal.h"
#if QUILLON_WITH_I2CDEV
#include "platform/i2cdev/runtime.h"
#endif
#if QUILLON_WITH_QT
#include "platform/qt/windowsystem.h"
#endif

namespace {

struct ProgramOptions {
  bool batch = false;
  std::string backend = "sim";
  std::optional<std::string> toolkit;  // none: the first of this build
  std::optional<std::string> simDir;  // none: the built-in bench
  std::vector<std::string> rest;      // for the batch front end
};

// The device enumeration and driver channel of a backend; null with *error
// set when it cannot be opened.
using BackendOpen = std::shared_ptr<IComRuntime> (*)(const ProgramOptions& options, std::string* error);

std::shared_ptr<IComRuntime> OpenSim(const ProgramOptions& options, std::string* error) {
  std::shared_ptr<sim::Bench> bench =
      options.simDir ? sim::Bench::OpenDir(*options.simDir, error) : sim::Bench::Default();
  if (!bench) return nullptr;
  // The program never reads the request log; a long run would fill memory.
  bench->GetLog().SetRecording(false);
  return std::shared_ptr<IComRuntime>(bench, &bench->Com());
}

#if QUILLON_WITH_I2CDEV
std::shared_ptr<IComRuntime> OpenI2c(const ProgramOptions&, std::string*) {
  return i2cdev::CreateI2cDevRuntime(i2cdev::I2cDevOptions());
}
#endif

using WindowOpen = std::unique_ptr<ui::IWindowSystem> (*)(int& argc, char** argv);

std::unique_ptr<ui::IWindowSystem> OpenHeadless(int&, char**) { return ui::OpenHeadlessWindowSystem(std::cerr); }

// Every provider the program knows, by the name its option gives; one that
// this build leaves out has no open. The first one built is the default.
template <class Open>
struct Provider {
  const char* name;
  Open open;
};

const Provider<BackendOpen> kBackends[] = {
    {"sim", &OpenSim},
#if QUILLON_WITH_I2CDEV
    {"i2c", &OpenI2c},
#else
    {"i2c", nullptr},
#endif
};

const Provider<WindowOpen> kToolkits[] = {
#if QUILLON_WITH_QT
    {"qt", &ui::OpenQtWindowSystem},
#else
    {"qt", nullptr},
#endif
    {"headless", &OpenHeadless},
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
  for (std::size_t i = 0; i < N; ++i)
    names += (i == 0 ? "" : i + 1 == N ? " or " : ", ") + std::string(table[i].name);
  return names;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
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
      if (!Find(kBackends, options.backend) && error->empty())
        *error = arg + ": the backend is " + Names(kBackends);
    } else if (StartsWith(arg, "--toolkit=")) {
      // Checked where a toolkit is opened: batch runs need none.
      options.toolkit = arg.substr(std::string("--toolkit=").size());
    } else if (StartsWith(arg, "--sim=")) {
      options.simDir = arg.substr(std::string("--sim=").size());
      if (options.simDir->empty() && error->empty()) *error = "--sim= names no folder";
    } else {
      options.rest.push_back(arg);
    }
  }
  if (options.backend != "sim" && options.simDir && error->empty())
    *error = "--sim= is for the simulated bench, not --backend=" + options.backend;
  return options;
}

std::shared_ptr<IComRuntime> OpenBackend(const ProgramOptions& options, std::string* error) {
  const Provider<BackendOpen>* backend = Find(kBackends, options.backend);
  if (!backend || !backend->open) {
    *error = "--backend=" + options.backend + ": this build has no such backend";
    return nullptr;
  }
  return backend->open(options, error);
}

int RunBatch(const ProgramOptions& options, const std::string& appName, const std::string& optionError) {
  CBatchConsole console(std::cout, std::cerr, IsTerminal(stderr), [] { return std::chrono::steady_clock::now(); });
  CBatchFrontEnd frontEnd(appName, console);
  if (!optionError.empty()) return frontEnd.UsageError(optionError);
  if (const std::optional<int> status = frontEnd.Parse(options.rest)) return *status;
  std::string error;
  const std::shared_ptr<IComRuntime> com = OpenBackend(options, &error);
  if (!com) {
    console.Note(appName, error);
    return kBatchFailed;
  }
  StdFileSystem files;
  RealPause pause;
  return frontEnd.Run(*com, files, pause);
}

// Said on the error stream and by the toolkit, since the program may have
// been started from a desktop.
int RefuseToStart(ui::IWindowSystem& windows, const std::string& appName, const std::string& error) {
  std::fprintf(stderr, "%s: %s\n", appName.c_str(), error.c_str());
  windows.ShowStartError(appName, error);
  return 1;
}

int RunWindow(int argc, char** argv, const std::string& appName) {
  std::string error;
  const std::optional<std::string> name = ParseProgramOptions(argc, argv, &error).toolkit;
  const Provider<WindowOpen>* toolkit = name ? Find(kToolkits, *name) : Default(kToolkits);
  // Asked for on the command line, so said only there.
  if (!toolkit || !toolkit->open) {
    const std::string why = toolkit ? "this build has no such toolkit" : "the toolkit is " + Names(kToolkits);
    std::fprintf(stderr, "%s: --toolkit=%s: %s\n", appName.c_str(), name->c_str(), why.c_str());
    return 1;
  }
  const std::unique_ptr<ui::IWindowSystem> windows = toolkit->open(argc, argv);
  // Read again: the toolkit may have taken its own options out of argv.
  error.clear();
  const ProgramOptions options = ParseProgramOptions(argc, argv, &error);
  if (!error.empty()) return RefuseToStart(*windows, appName, error);
  const std::shared_ptr<IComRuntime> com = OpenBackend(options, &error);
  if (!com) return RefuseToStart(*windows, appName, error);

  StdFileSystem files;
  RealPause pause;
  PlatformServices services;
  services.ui = &windows->Toolkit();
  services.com = com.get();
  services.files = &files;
  services.pause = &pause;

  CQuillonApp app(services);
  return app.Run(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string appName = AppNameFromPath(argc > 0 ? argv[0] : "quillon");
  std::string error;
  const ProgramOptions options = ParseProgramOptions(argc, argv, &error);
  // No window and no QApplication in batch mode: it runs where no display is.
  if (options.batch) return RunBatch(options, appName, error);
  return RunWindow(argc, argv, appName);
}
