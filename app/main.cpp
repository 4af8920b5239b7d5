// The program: picks one provider of each kind and a front end, and runs.
//
// Options are switches of one token each, so that the image path stays the
// first argument that is not a switch:
//   --backend=sim|i2c  the simulated bench (default) or the boards that i2c-dev exposes
//   --sim=DIR          a persistent simulated bench in DIR (created when missing)
//   --batch            no window: one operation as the further options say (--batch --help)
#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch.h"
#include "app/quillonapp.h"
#include "platform/file.h"
#include "platform/i2cdev/runtime.h"
#include "platform/pause.h"
#include "platform/process.h"
#include "platform/qt/toolkit.h"
#include "platform/sim/bench.h"
#include "platform/terminal.h"

namespace {

struct ProgramOptions {
  bool batch = false;
  bool i2c = false;
  std::optional<std::string> simDir;  // none: the built-in bench
  std::vector<std::string> rest;      // for the batch front end
};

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
      const std::string backend = arg.substr(std::string("--backend=").size());
      if (backend != "sim" && backend != "i2c" && error->empty())
        *error = arg + ": the backend is sim or i2c";
      options.i2c = backend == "i2c";
    } else if (StartsWith(arg, "--sim=")) {
      options.simDir = arg.substr(std::string("--sim=").size());
      if (options.simDir->empty() && error->empty()) *error = "--sim= names no folder";
    } else {
      options.rest.push_back(arg);
    }
  }
  if (options.i2c && options.simDir && error->empty()) *error = "--sim= is for the simulated bench, not --backend=i2c";
  return options;
}

// The device enumeration and driver channel of the chosen backend.
struct Backend {
  std::unique_ptr<sim::Bench> bench;
  std::unique_ptr<IComRuntime> i2c;
  IComRuntime* com = nullptr;
};

bool OpenBackend(const ProgramOptions& options, Backend* backend, std::string* error) {
  if (options.i2c) {
    backend->i2c = i2cdev::CreateI2cDevRuntime(i2cdev::I2cDevOptions());
    backend->com = backend->i2c.get();
    return true;
  }
  backend->bench = options.simDir ? sim::Bench::OpenDir(*options.simDir, error) : sim::Bench::Default();
  if (!backend->bench) return false;
  // The program never reads the request log; a long run would fill memory.
  backend->bench->GetLog().SetRecording(false);
  backend->com = &backend->bench->Com();
  return true;
}

int RunBatch(const ProgramOptions& options, const std::string& appName, const std::string& optionError) {
  CBatchConsole console(std::cout, std::cerr, IsTerminal(stderr), [] { return std::chrono::steady_clock::now(); });
  CBatchFrontEnd frontEnd(appName, console);
  if (!optionError.empty()) return frontEnd.UsageError(optionError);
  if (const std::optional<int> status = frontEnd.Parse(options.rest)) return *status;
  Backend backend;
  std::string error;
  if (!OpenBackend(options, &backend, &error)) {
    console.Note(appName, error);
    return kBatchFailed;
  }
  StdFileSystem files;
  RealPause pause;
  return frontEnd.Run(*backend.com, files, pause);
}

// Said on the error stream and in a box, since the program may have been
// started from a desktop.
int RefuseToStart(const std::string& appName, const std::string& error) {
  std::fprintf(stderr, "%s: %s\n", appName.c_str(), error.c_str());
  QMessageBox::critical(nullptr, QString::fromStdString(appName), QString::fromStdString(error));
  return 1;
}

int RunWindow(int argc, char** argv, const std::string& appName) {
  QApplication qtApp(argc, argv);
  // Read again: Qt has taken its own options out of argv.
  std::string error;
  const ProgramOptions options = ParseProgramOptions(argc, argv, &error);
  if (!error.empty()) return RefuseToStart(appName, error);
  Backend backend;
  if (!OpenBackend(options, &backend, &error)) return RefuseToStart(appName, error);

  ui::QtToolkit toolkit;
  StdFileSystem files;
  RealPause pause;
  PlatformServices services;
  services.ui = &toolkit;
  services.com = backend.com;
  services.files = &files;
  services.pause = &pause;

  CQuillonApp app(services);
  return app.Run(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  PrepareProcess();
  const std::string appName = AppNameFromPath(argc > 0 ? argv[0] : "quillon");
  std::string error;
  const ProgramOptions options = ParseProgramOptions(argc, argv, &error);
  // No window and no QApplication in batch mode: it runs where no display is.
  if (options.batch) return RunBatch(options, appName, error);
  return RunWindow(argc, argv, appName);
}
