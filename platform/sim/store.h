#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/regularfile.h"
#include "platform/sim/bench.h"

namespace sim {

// File names of one board's images, plain names inside the bench folder.
struct ImageFiles {
  std::string boardImage;
  std::string dspImage;
};

// The files of a persistent bench for the length of a run: the folder's
// lock, and every image file open for reading and writing.
class Store {
 public:
  static constexpr const char* kLockName = "bench.lock";
  static constexpr const char* kDescriptionName = "bench.json";

  // Makes the folder when it is missing and holds it without waiting:
  // with other readers, or `alone` for a run that writes the images. Null
  // and *error when the folder cannot be used or another process holds it.
  static std::unique_ptr<Store> Lock(const std::string& dir, bool alone, std::string* error);
  // Takes the hold where Lock found nothing to hold yet (a new bench, where
  // the hold is on its description); false and *error when it cannot.
  bool Hold(std::string* error);

  // Opens one board's images, for writing too when held alone, and reads
  // them into `board`; the next board index is the next call's. *error
  // begins with `where`.
  bool OpenImages(const ImageFiles& names, std::size_t maxBoardImage, BoardConfig* board, const std::string& where,
                  std::string* error);

  // Puts a write request's bytes into the image file, in place. A fault is
  // also told on the error stream: the request's failure cannot say why.
  bool Write(std::size_t board, Eeprom eeprom, std::uint32_t address, const std::uint8_t* bytes,
             std::uint32_t count);

  // The description and the image files opened so far.
  std::vector<std::string> OwnFiles() const;

  // A whole file written through a temporary file beside it, so that a
  // reader never finds half of it.
  static bool WriteWhole(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error);

 private:
  struct Image {
    std::string path;
    regular::Fd fd;
  };

  Store(std::string dir, bool alone) : m_dir(std::move(dir)), m_alone(alone) {}

  std::string m_dir;
  bool m_alone;
  regular::Fd m_lock;
  std::vector<std::array<Image, 2>> m_images;  // board, DSP
};

std::string JoinPath(const std::string& dir, const std::string& name);

}  // namespace sim
