// SPDX-License-Identifier: MIT
// Writes the window's icon as quillon.png (256 pixels), quillon.svg and
// quillon.ico (every size the desktops ask for) into the folder given: the
// desktop shows what the window shows. The Windows build takes the .ico
// from app/windows/, where a copy of this output is kept, since a cross
// build cannot run this program.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/qt/appicon.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void PutU16(Bytes& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32(Bytes& out, std::uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

// An icon image as the oldest readers take it: a 32-bit bottom-up bitmap
// of twice the height (colour with straight alpha, then the 1-bit mask).
Bytes BitmapEntry(const QImage& image) {
  const int size = image.width();
  Bytes out;
  PutU32(out, 40);  // BITMAPINFOHEADER
  PutU32(out, static_cast<std::uint32_t>(size));
  PutU32(out, static_cast<std::uint32_t>(2 * size));
  PutU16(out, 1);                              // planes
  PutU16(out, 32);                             // bits per pixel
  for (int i = 0; i < 6; ++i) PutU32(out, 0);  // no compression, sizes and palette unset
  for (int y = size - 1; y >= 0; --y) {
    for (int x = 0; x < size; ++x) {
      const QRgb pixel = image.pixel(x, y);
      out.insert(out.end(), {static_cast<std::uint8_t>(qBlue(pixel)), static_cast<std::uint8_t>(qGreen(pixel)),
                             static_cast<std::uint8_t>(qRed(pixel)), static_cast<std::uint8_t>(qAlpha(pixel))});
    }
  }
  // The mask: rows of whole 32-bit words, a set bit where the pixel is clear.
  const int rowBytes = (size + 31) / 32 * 4;
  for (int y = size - 1; y >= 0; --y) {
    Bytes row(static_cast<std::size_t>(rowBytes), 0);
    for (int x = 0; x < size; ++x)
      if (qAlpha(image.pixel(x, y)) == 0)
        row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// 256 pixels as PNG, as the system stores its own large icons.
Bytes PngEntry(const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return Bytes(png.begin(), png.end());
}

Bytes IcoFile() {
  std::vector<Bytes> images;
  for (int size : ui::kAppIconSizes) {
    const QImage image = ui::AppIconPixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    images.push_back(size >= 256 ? PngEntry(image) : BitmapEntry(image));
  }
  Bytes out;
  PutU16(out, 0);  // ICONDIR: reserved, type 1 (icon), count
  PutU16(out, 1);
  PutU16(out, static_cast<unsigned>(images.size()));
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const int size = ui::kAppIconSizes[i];
    out.push_back(static_cast<std::uint8_t>(size >= 256 ? 0 : size));  // 0 stands for 256
    out.push_back(static_cast<std::uint8_t>(size >= 256 ? 0 : size));
    out.push_back(0);  // no palette
    out.push_back(0);
    PutU16(out, 1);   // planes
    PutU16(out, 32);  // bits per pixel
    PutU32(out, static_cast<std::uint32_t>(images[i].size()));
    PutU32(out, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const Bytes& image : images) out.insert(out.end(), image.begin(), image.end());
  return out;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  QGuiApplication app(argc, argv);
  const std::string folder = argv[1];
  const Bytes ico = IcoFile();
  const bool written = ui::AppIconPixmap(256).save(QString::fromStdString(folder + "/quillon.png"), "PNG") &&
                       WriteFile(folder + "/quillon.svg", ui::AppIconSvg()) &&
                       WriteFile(folder + "/quillon.ico", std::string(ico.begin(), ico.end()));
  if (!written) {
    std::fprintf(stderr, "%s: the icons can't be written to %s\n", argv[0], folder.c_str());
    return 1;
  }
  return 0;
}
