// SPDX-License-Identifier: MIT
#include "platform/sim/store.h"

#include <filesystem>

#include "platform/file.h"
#include "platform/sim/devices.h"

namespace sim {

// Keeps a persistent bench's folder held and its image files open for a run. Lock comes first and
// returns a Store; for a new bench it holds only the making, and Hold must be called again once
// the description exists. OpenImages then checks and opens each board's pair of files, and the
// resulting objects serve reads and writes by address. Errors in setting up go to the caller's
// string, while later transfer faults go to the fault hook.
std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  // The system's own separator, so that paths read as the user's do.
  return (std::filesystem::u8path(dir) / std::filesystem::u8path(name)).u8string();
}

std::unique_ptr<Store> Store::Lock(const std::string& dir, bool alone, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // The outcome of making the folder is not tested by itself: this call sets ec anew and decides.
  // An existing folder passes, and a plain file of that name does not.
  if (!std::filesystem::is_directory(dir, ec)) {
    *error = dir + ": " + (ec ? ec.message() : std::string("is not a folder"));
    return nullptr;
  }
  std::unique_ptr<Store> store(new Store(dir, alone));
  if (!store->Hold(error)) return nullptr;
  // Hold can succeed without a valid lock, when there is no description to hold yet. The making is
  // then held instead, so that two processes do not create the same bench.
  if (!store->m_lock.Valid()) {
    bool busy = false;
    std::string fault;
    store->m_making = regular::HoldMaking(JoinPath(dir, kLockName), &busy, &fault);
    if (!store->Taken(busy, fault, error)) return nullptr;
  }
  return store;
}

bool Store::Hold(std::string* error) {
  if (m_lock.Valid()) return true;
  bool busy = false;
  std::string fault;
  m_lock = regular::Hold(m_dir, JoinPath(m_dir, kDescriptionName), m_alone, &busy, &fault);
  // The hold on the making ends only once the description is held, so there is no moment without
  // either. If nothing could be held, the making stays held.
  if (m_lock.Valid()) m_making = regular::Fd();
  return Taken(busy, fault, error);
}

bool Store::Taken(bool busy, std::string fault, std::string* error) const {
  // Being busy replaces any other fault text. An empty fault means success, and *error is then
  // left untouched.
  if (busy) fault = m_dir + ": the bench is in use by another process";
  if (!fault.empty()) *error = fault;
  return fault.empty();
}

BoardImages* Store::OpenImages(const ImageFiles& names, std::size_t maxBoardImage, const std::string& where,
                               const Bench::FaultHook& onFault, std::string* error) {
  struct Wanted {
    const char* key;
    const std::string& name;
    std::size_t minSize, maxSize;
  };
  // The order must match BoardImages::Of, which takes index 0 for the board and 1 for the DSP.
  // Equal limits demand an exact size, while the board image may hold from 1 byte up to its
  // maximum.
  const Wanted wanted[] = {{"boardImage", names.boardImage, 1, maxBoardImage},
                           {"dspImage", names.dspImage, kDspEepromSize, kDspEepromSize}};
  std::array<BoardImages::Image, 2> images;
  for (std::size_t i = 0; i < images.size(); ++i) {
    const Wanted& w = wanted[i];
    const std::string path = JoinPath(m_dir, w.name);
    std::string fault;
    regular::Fd fd = regular::Open(path, m_alone, &fault);
    // A size of -1 means that opening or measuring failed. Both size checks then pass it by, and
    // the fault already set is the one reported.
    const std::int64_t size = fd.Valid() ? regular::SizeOf(fd, path, &fault) : -1;
    if (size >= 0 && static_cast<std::uint64_t>(size) > w.maxSize) {
      fault =
          path + ": holds " + std::to_string(size) + " bytes, more than the " + std::to_string(w.maxSize) + " it may";
    } else if (size >= 0 && static_cast<std::uint64_t>(size) < w.minSize) {
      // Images must fit their EEPROMs exactly: a file of another size is a
      // bench fault, never something to pad or cut.
      fault = path + ": holds " + std::to_string(size) + " bytes, not " +
              (w.minSize == w.maxSize ? std::to_string(w.minSize) : "1 to " + std::to_string(w.maxSize));
    }
    if (!fault.empty()) {
      *error = where + "." + w.key + ": " + fault;
      return nullptr;
    }
    images[i] = BoardImages::Image{path, std::move(fd), static_cast<std::uint64_t>(size)};
  }
  // Added only after both files have passed, so a failure leaves no half-opened board in the list.
  // Each object has its own allocation, so pointers returned earlier stay valid when the vector
  // grows.
  m_images.push_back(std::make_unique<BoardImages>(std::move(images), onFault));
  return m_images.back().get();
}

std::vector<std::string> Store::OwnFiles() const {
  std::vector<std::string> files = {JoinPath(m_dir, kDescriptionName)};
  for (const std::unique_ptr<BoardImages>& images : m_images) {
    for (Eeprom eeprom : {Eeprom::Board, Eeprom::Dsp}) files.push_back(images->Path(eeprom));
  }
  return files;
}

bool BoardImages::Read(Eeprom eeprom, std::uint32_t address, std::uint8_t* bytes, std::uint32_t count) {
  const Image& image = Of(eeprom);
  std::string error;
  // Failed runs only when the read did not succeed; it passes the text to the hook and returns
  // false, which becomes the result.
  return regular::ReadAt(image.fd, image.path, address, bytes, count, &error) || Failed(error);
}

bool BoardImages::Write(Eeprom eeprom, std::uint32_t address, const std::uint8_t* bytes, std::uint32_t count) {
  const Image& image = Of(eeprom);
  std::string error;
  return regular::WriteAt(image.fd, image.path, address, bytes, count, &error) || Failed(error);
}

bool BoardImages::Failed(const std::string& fault) const {
  if (m_onFault) m_onFault(fault);
  return false;
}

bool Store::WriteWhole(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error) {
  StdFileSystem files([error](const std::string& fault) { *error = fault; });
  std::unique_ptr<IFile> temp = files.CreateTempNextTo(path);
  if (!temp) return false;
  const std::string tempPath = temp->Path();
  // The order matters: the file is written and closed before it is renamed over the target. A
  // failure at any step stops the chain, and the temporary file is deleted below.
  if (temp->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size())) && temp->Close() &&
      files.Rename(tempPath, path)) {
    return true;
  }
  files.Delete(tempPath);
  return false;
}

}  // namespace sim
