// SPDX-License-Identifier: MIT
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/file.h"

// Whether `path` names `folder` or a place inside it, links followed where
// they exist; false for an empty folder.
bool LiesInFolder(const std::string& path, const std::string& folder);

// The files of `files` but for one folder that is not the program's to
// write in: a folder bench's, whose files are EEPROMs held open by the
// bench. A file created or put in place there fails with a fault that
// names the folder; reading goes through. Boards run side by side share
// one, so its record of the last call is kept under a lock.
class GuardedFileSystem : public IFileSystem {
 public:
  GuardedFileSystem(IFileSystem& files, std::string folder, std::function<void(const std::string&)> onFault = {});

  std::unique_ptr<IFile> Create(const std::string& path) override;
  std::unique_ptr<IFile> CreateTempNextTo(const std::string& target) override;
  std::unique_ptr<IFile> OpenRead(const std::string& path) override {
    Passed();
    return m_files.OpenRead(path);
  }
  bool Delete(const std::string& path) override {
    Passed();
    return m_files.Delete(path);
  }
  bool Rename(const std::string& from, const std::string& to) override;
  bool Exists(const std::string& path) override { return m_files.Exists(path); }
  bool Identify(const std::string& path, FileIdentity* identity, std::string* error) override {
    return m_files.Identify(path, identity, error);
  }
  bool IdentifyFile(const std::string& path, FileIdentity* identity, std::string* error) override {
    return m_files.IdentifyFile(path, identity, error);
  }
  std::string LastFault() const override;

 private:
  // Notes whether this call is refused, for LastFault.
  bool Refused(const std::string& path);
  void Passed();

  IFileSystem& m_files;
  std::string m_folder;
  std::function<void(const std::string&)> m_onFault;
  mutable std::mutex m_mutex;  // guards the two below
  bool m_bRefusedLast = false;
  std::string m_strRefusal;
};
