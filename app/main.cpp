// The program: picks one provider of each kind and runs the application.
//
// Options are switches of one token each, so that the image path stays the
// first argument that is not a switch:
//   --sim=DIR   a persistent simulated bench in DIR (created when missing)
#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/quillonapp.h"
#include "platform/file.h"
#include "platform/pause.h"
#include "platform/qt/toolkit.h"
#include "platform/sim/bench.h"

namespace {

constexpr char kSimOption[] = "--sim=";

// The --sim folder; none for the built-in bench.
std::optional<std::string> SimDir(int argc, const char* const* argv) {
  const std::string option = kSimOption;
  std::optional<std::string> dir;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.compare(0, option.size(), option) == 0) dir = arg.substr(option.size());
  }
  return dir;
}

// A bench that cannot be had: said on the error stream and in a box, since
// the program may have been started from a desktop.
int RefuseToStart(const std::string& appName, const std::string& error) {
  std::fprintf(stderr, "%s: %s\n", appName.c_str(), error.c_str());
  QMessageBox::critical(nullptr, QString::fromStdString(appName), QString::fromStdString(error));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication qtApp(argc, argv);
  const std::string appName = AppNameFromPath(argc > 0 ? argv[0] : "quillon");

  const std::optional<std::string> simDir = SimDir(argc, argv);
  std::unique_ptr<sim::Bench> bench;
  if (!simDir) {
    bench = sim::Bench::Default();
  } else if (simDir->empty()) {
    return RefuseToStart(appName, "--sim= names no folder");
  } else {
    std::string error;
    bench = sim::Bench::OpenDir(*simDir, &error);
    if (!bench) return RefuseToStart(appName, error);
  }

  ui::QtToolkit toolkit;
  StdFileSystem files;
  RealPause pause;
  PlatformServices services;
  services.ui = &toolkit;
  services.com = &bench->Com();
  services.files = &files;
  services.pause = &pause;

  CQuillonApp app(services);
  return app.Run(argc, argv);
}
