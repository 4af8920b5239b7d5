#pragma once
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/sim/bench.h"

namespace sim {

// File names of one board's images, plain names inside the bench folder.
struct ImageFiles {
  std::string boardImage;
  std::string dspImage;
};

// The image files of a persistent bench. Each save goes to a temporary file
// in the folder that then replaces the image, so an interrupted save leaves
// the old image whole.
class Store {
 public:
  Store(std::string dir, std::vector<ImageFiles> files);
  // An image that cannot be written keeps its old file, and the fault is
  // told on the error stream: a simulator run has no one else to tell.
  void Save(const Board& board);
  static bool WriteImage(const std::string& path, const std::vector<std::uint8_t>& image);

 private:
  std::string m_dir;
  std::vector<ImageFiles> m_names;
};

std::string JoinPath(const std::string& dir, const std::string& name);

}  // namespace sim
