// SPDX-License-Identifier: MIT
#include "platform/guardedfiles.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

bool LiesInFolder(const std::string& path, const std::string& folder) {
  namespace fs = std::filesystem;
  if (folder.empty()) return false;
  std::error_code ec;
  // Resolves links in the part that exists and tidies the rest, so a path can be compared before
  // its file is created.
  const fs::path within = fs::weakly_canonical(folder, ec);
  if (ec || within.empty()) return false;
  // Made absolute first, since a relative path of which nothing exists could stay relative and
  // match no absolute folder.
  const fs::path target = fs::weakly_canonical(fs::absolute(path, ec), ec);
  if (ec) return false;
  // A trailing separator gives an empty last element; it names no level.
  auto end = within.end();
  if (end != within.begin() && std::prev(end)->empty()) --end;
  // Compares whole path elements, so "/bench2/x" is not inside "/bench". The folder itself counts
  // as inside.
  return std::mismatch(within.begin(), end, target.begin(), target.end()).first == end;
}

GuardedFileSystem::GuardedFileSystem(IFileSystem& files, std::string folder,
                                     std::function<void(const std::string&)> onFault)
    : m_files(files), m_folder(std::move(folder)), m_onFault(std::move(onFault)) {}

bool GuardedFileSystem::Refused(const std::string& path) {
  if (!LiesInFolder(path, m_folder)) {
    Passed();
    return false;
  }
  const std::string refusal = path + ": lies in the bench folder " + m_folder + ", whose files are the boards' EEPROMs";
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_bRefusedLast = true;
    m_strRefusal = refusal;
  }
  // Called after the lock is released, so the callback may ask for LastFault without blocking
  // itself.
  if (m_onFault) m_onFault(refusal);
  return true;
}

void GuardedFileSystem::Passed() {
  const std::lock_guard<std::mutex> lock(m_mutex);
  // The old text stays, but LastFault does not read it while the flag is off.
  m_bRefusedLast = false;
}

std::string GuardedFileSystem::LastFault() const {
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bRefusedLast) return m_strRefusal;
  }
  return m_files.LastFault();
}

std::unique_ptr<IFile> GuardedFileSystem::Create(const std::string& path) {
  return Refused(path) ? nullptr : m_files.Create(path);
}

std::unique_ptr<IFile> GuardedFileSystem::CreateTempNextTo(const std::string& target) {
  return Refused(target) ? nullptr : m_files.CreateTempNextTo(target);
}

bool GuardedFileSystem::Rename(const std::string& from, const std::string& to) {
  // The test comes first, so a refused rename never reaches the wrapped file system.
  return !Refused(to) && m_files.Rename(from, to);
}
