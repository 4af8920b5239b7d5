// SPDX-License-Identifier: MIT
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

// A folder of its own under the system's temporary folder, gone with all it
// holds when the object goes. The name is random and the folder is made
// only if it did not exist, so parallel test runs never share one.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix) {
    std::random_device seed;
    std::error_code error;
    for (int attempt = 0; attempt < 100; ++attempt) {
      const auto candidate = std::filesystem::temp_directory_path(error) / (prefix + "-" + std::to_string(seed()));
      if (!error && std::filesystem::create_directory(candidate, error)) {
        m_root = candidate;
        return;
      }
    }
    ADD_FAILURE() << "no temporary folder: " << error.message();
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!m_root.empty()) std::filesystem::remove_all(m_root, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Root() const { return m_root; }
  std::string Path(const std::string& name) const { return (m_root / name).string(); }

 private:
  std::filesystem::path m_root;
};
