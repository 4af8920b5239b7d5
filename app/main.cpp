// The program: picks one provider of each kind and a front end, and runs.
//
// Options are switches of one token each, so that the image path stays the
// first argument that is not a switch:
//   --backend=sim|i2c  the simulated bench (default) or the boards that i2c-dev exposes
//   --i2c-page=BYTES   with i2c: the board EEPROM's page, for a chip whose page its size does not tell
//   --sim=DIR          a persistent simulated bench in DIR (created when missing)
//   --trace=FILE       every driver request and its result, written to FILE as it happens
//   --batch            no window: one operation as the further options say (--batch --help)
#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch.h"
#include "app/quillonapp.h"
#include "driver/requesttrace.h"
#include "platform/file.h"
#include "platform/i2cdev/geometry.h"
#include "platform/i2cdev/runtime.h"
#include "platform/pause.h"
#include "platform/process.h"
#include "platform/qt/display.h"
#include "platform/qt/toolkit.h"
#include "platform/sim/bench.h"
#include "platform/terminal.h"

namespace {

struct ProgramOptions {
  bool batch = false;
  bool help = false;     // --help or --version without --batch: said before any window
  bool version = false;
  bool i2c = false;
  std::uint32_t i2cPage = 0;          // --i2c-page=BYTES: the board EEPROM's page; 0: from its size
  std::optional<std::string> simDir;  // none: the built-in bench
  std::string trace;                  // --trace=FILE: every driver request goes there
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
    } else if (StartsWith(arg, "--i2c-page=")) {
      const std::string bytes = arg.substr(std::string("--i2c-page=").size());
      options.i2cPage = bytes.size() <= 3 && !bytes.empty() && bytes.find_first_not_of("0123456789") == std::string::npos
                            ? static_cast<std::uint32_t>(std::stoul(bytes))
                            : 0;
      if (!i2cdev::IsPageSize(options.i2cPage) && error->empty())
        *error = arg + ": the page is 1, 2, 4, 8, 16, 32, 64, 128 or 256 bytes";
    } else if (StartsWith(arg, "--sim=")) {
      options.simDir = arg.substr(std::string("--sim=").size());
      if (options.simDir->empty() && error->empty()) *error = "--sim= names no folder";
    } else if (StartsWith(arg, "--trace=")) {
      options.trace = arg.substr(std::string("--trace=").size());
      if (options.trace.empty() && error->empty()) *error = "--trace= names no file";
    } else if ((arg == "--sim" || arg == "--backend" || arg == "--trace" || arg == "--i2c-page") &&
               error->empty()) {
      // "--sim DIR" would make DIR the image to program.
      *error = arg + " takes its value in the same token: " + arg +
               (arg == "--backend" ? "=sim|i2c" : arg == "--sim" ? "=DIR" : arg == "--i2c-page" ? "=BYTES" : "=FILE");
    } else {
      options.help = options.help || arg == "--help";
      options.version = options.version || arg == "--version";
      options.rest.push_back(arg);
    }
  }
  if (options.i2c && options.simDir && error->empty()) *error = "--sim= is for the simulated bench, not --backend=i2c";
  if (!options.i2c && options.i2cPage != 0 && error->empty()) *error = "--i2c-page= is for --backend=i2c";
  return options;
}

// --trace=FILE for the length of the run.
class TraceFile {
 public:
  bool Open(const std::string& path) {
    m_stream.open(path, std::ios::out | std::ios::trunc);
    if (!m_stream) return false;
    m_writer = std::make_unique<CRequestTraceWriter>(m_stream, [] { return std::chrono::steady_clock::now(); });
    SetRequestTrace(m_writer.get());
    return true;
  }
  ~TraceFile() { SetRequestTrace(nullptr); }
  // Every line reached the file.
  bool Complete() {
    if (!m_writer) return true;
    SetRequestTrace(nullptr);
    m_stream.close();
    return m_writer->Good() && !m_stream.fail();
  }

 private:
  std::ofstream m_stream;
  std::unique_ptr<CRequestTraceWriter> m_writer;
};

// The device enumeration and driver channel of the chosen backend.
struct Backend {
  std::unique_ptr<sim::Bench> bench;
  std::unique_ptr<IComRuntime> i2c;
  IComRuntime* com = nullptr;
};

bool OpenBackend(const ProgramOptions& options, Backend* backend, std::string* error) {
  if (options.i2c) {
    i2cdev::I2cDevOptions i2cOptions;
    i2cOptions.boardPageBytes = options.i2cPage;
    backend->i2c = i2cdev::CreateI2cDevRuntime(i2cOptions);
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

int RunBatchOn(CBatchConsole& console, CBatchFrontEnd& frontEnd, const ProgramOptions& options,
               const std::string& appName, const std::string& optionError) {
  if (!optionError.empty()) return frontEnd.UsageError(optionError);
  if (const std::optional<int> status = frontEnd.Parse(options.rest)) return *status;
  // The dialog's messages name no file; this line says which and why.
  StdFileSystem files([&console, &appName](const std::string& fault) { console.Note(appName, fault); });
  if (const std::optional<int> status = frontEnd.RunWithoutBoard(files)) return *status;
  Backend backend;
  std::string error;
  if (!OpenBackend(options, &backend, &error)) {
    console.Note(appName, error);
    return kBatchFailed;
  }
  RealPause pause;
  return frontEnd.Run(*backend.com, files, pause);
}

int RunBatch(const ProgramOptions& options, const std::string& appName, const std::string& optionError) {
  CBatchConsole console(std::cout, std::cerr, IsTerminal(stderr), [] { return std::chrono::steady_clock::now(); });
  CBatchFrontEnd frontEnd(appName, console);
  return frontEnd.Finish(RunBatchOn(console, frontEnd, options, appName, optionError));
}

std::string WindowUsage(const std::string& appName) {
  return "usage: " + appName + " [--backend=sim|i2c] [--sim=DIR] [--trace=FILE] [IMAGE.bin]\n"
         "       " + appName + " --batch OPERATION [SETTING...]   (" + appName + " --batch --help tells more)\n";
}

// What can be said without a window: help, version, usage errors and the
// want of a display.
std::optional<int> AnswerWithoutWindow(const ProgramOptions& options, const std::string& appName,
                                       const std::string& error) {
  if (!error.empty()) {
    std::fprintf(stderr, "%s: %s\n%s", appName.c_str(), error.c_str(), WindowUsage(appName).c_str());
    return kBatchUsageError;
  }
  if (options.help) {
    std::printf("%s\nThe window: saves, programs, erases and verifies the EEPROMs of the boards.\n"
                "An IMAGE.bin programs the first board without user action and closes the window.\n"
                "  --backend=sim|i2c  the simulated bench (default) or the boards of i2c-dev\n"
                "  --i2c-page=BYTES   with --backend=i2c: the board EEPROM's page (default: from its size)\n"
                "  --sim=DIR          a persistent simulated bench in DIR\n"
                "  --trace=FILE       every driver request and its result, written to FILE\n"
                "  --help, --version  this text; the version\n",
                WindowUsage(appName).c_str());
    return kBatchSucceeded;
  }
  if (options.version) {
    std::printf("%s\n", BatchVersion().c_str());
    return kBatchSucceeded;
  }
  if (!ui::QtDisplayAvailable()) {
    std::fprintf(stderr, "%s: the window needs a display; --batch runs without one\n", appName.c_str());
    return kBatchUsageError;
  }
  return std::nullopt;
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
  if (!options.batch) {
    if (const std::optional<int> status = AnswerWithoutWindow(options, appName, error)) return *status;
  }
  TraceFile trace;
  if (error.empty() && !options.trace.empty() && !trace.Open(options.trace)) {
    std::fprintf(stderr, "%s: --trace=%s: the file can't be created\n", appName.c_str(), options.trace.c_str());
    return kBatchFailed;
  }
  int status = options.batch ? RunBatch(options, appName, error) : RunWindow(argc, argv, appName);
  if (!trace.Complete()) {
    std::fprintf(stderr, "%s: --trace=%s: the trace could not be written whole\n", appName.c_str(),
                 options.trace.c_str());
    status = std::max(status, kBatchFailed);
  }
  return status;
}
