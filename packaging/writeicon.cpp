// Writes the window's icon as quillon.png (256 pixels) and quillon.svg
// into the folder given, for the package: the desktop shows what the
// window shows.
#include <QGuiApplication>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/qt/appicon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  QGuiApplication app(argc, argv);
  const std::string folder = argv[1];
  if (!ui::AppIconPixmap(256).save(QString::fromStdString(folder + "/quillon.png"), "PNG")) {
    std::fprintf(stderr, "%s: %s/quillon.png can't be written\n", argv[0], folder.c_str());
    return 1;
  }
  std::ofstream svg(folder + "/quillon.svg", std::ios::binary | std::ios::trunc);
  svg << ui::AppIconSvg();
  svg.close();
  if (!svg) {
    std::fprintf(stderr, "%s: %s/quillon.svg can't be written\n", argv[0], folder.c_str());
    return 1;
  }
  return 0;
}
