// SPDX-License-Identifier: MIT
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

// One board's image files, open for reading and writing. A fault is also
// told to the bench's fault hook.
class BoardImages final : public IImageFiles {
 public:
  struct Image {
    std::string path;
    regular::Fd fd;
    std::uint64_t size = 0;
  };
  BoardImages(std::array<Image, 2> images, Bench::FaultHook onFault)
      : m_images(std::move(images)), m_onFault(std::move(onFault)) {}
  std::uint64_t Size(Eeprom eeprom) const override { return Of(eeprom).size; }
  const std::string& Path(Eeprom eeprom) const { return Of(eeprom).path; }
  const regular::Fd& Descriptor(Eeprom eeprom) const { return Of(eeprom).fd; }
  bool Read(Eeprom eeprom, std::uint32_t address, std::uint8_t* bytes, std::uint32_t count) override;
  bool Write(Eeprom eeprom, std::uint32_t address, const std::uint8_t* bytes, std::uint32_t count) override;

 private:
  const Image& Of(Eeprom eeprom) const { return m_images[eeprom == Eeprom::Board ? 0 : 1]; }
  bool Failed(const std::string& fault) const;

  std::array<Image, 2> m_images;  // board, DSP
  Bench::FaultHook m_onFault;
};

// The files of a persistent bench for the length of a run: the hold on the
// folder, and every image file open, for writing too when held alone.
class Store {
 public:
  static constexpr const char* kLockName = "bench.lock";
  static constexpr const char* kDescriptionName = "bench.json";

  // Makes the folder when it is missing and holds it without waiting:
  // with other readers, or `alone` for a run that writes the images. Where
  // there is nothing to hold yet (a new bench, where the hold is on its
  // description), the making of the bench is held instead. Null and *error
  // when the folder cannot be used or another process holds it.
  static std::unique_ptr<Store> Lock(const std::string& dir, bool alone, std::string* error);
  // Takes the hold where Lock found nothing to hold, and ends the hold on
  // the making; false and *error when it cannot.
  bool Hold(std::string* error);

  // Opens one board's images, for writing too when held alone, whose
  // sizes must fit their EEPROMs, and reads none of their bytes; their
  // faults go to `onFault`. Null and *error, which begins with `where`.
  BoardImages* OpenImages(const ImageFiles& names, std::size_t maxBoardImage, const std::string& where,
                          const Bench::FaultHook& onFault, std::string* error);

  // The description and the image files opened so far.
  std::vector<std::string> OwnFiles() const;

  // A whole file written through a temporary file beside it, so that a
  // reader never finds half of it.
  static bool WriteWhole(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error);

 private:
  Store(std::string dir, bool alone) : m_dir(std::move(dir)), m_alone(alone) {}
  // Whether a hold was had: false and *error when another process has it
  // (`busy`) or it failed (`fault`).
  bool Taken(bool busy, std::string fault, std::string* error) const;

  std::string m_dir;
  bool m_alone;
  regular::Fd m_lock;
  regular::Fd m_making;
  std::vector<std::unique_ptr<BoardImages>> m_images;
};

std::string JoinPath(const std::string& dir, const std::string& name);

}  // namespace sim
