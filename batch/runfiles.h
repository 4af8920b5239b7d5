// SPDX-License-Identifier: MIT
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "batch/report.h"
#include "platform/file.h"

// The files as one board's run sees them: a fault that the file layer
// reports during a call of this run (on whichever thread makes it) is this
// run's line, with its prefix and in its JSON object.
class CRunFiles : public IFileSystem {
 public:
  CRunFiles(IFileSystem& files, CBoardReport& report, const std::string& appName)
      : m_files(files), m_report(report), m_appName(appName) {}

  std::unique_ptr<IFile> Create(const std::string& path) override;
  std::unique_ptr<IFile> CreateTempNextTo(const std::string& target) override;
  std::unique_ptr<IFile> OpenRead(const std::string& path) override;
  bool Delete(const std::string& path) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool Exists(const std::string& path) override;
  bool Identify(const std::string& path, FileIdentity* identity, std::string* error) override;
  bool IdentifyFile(const std::string& path, FileIdentity* identity, std::string* error) override;

  // For the file layer's fault hook: says `fault` as the run whose call is
  // under way on this thread; false when none is.
  static bool SayFault(const std::string& fault);

  // For its length, the run's calls on this thread, driver requests too:
  // a fault a hook hears meanwhile is this run's.
  class Scope {
   public:
    explicit Scope(const CRunFiles& run) : Scope(run.m_report, run.m_appName) {}
    Scope(CBoardReport& report, const std::string& appName);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    CBoardReport* m_outerReport;
    const std::string* m_outerAppName;
  };

  // `body`, for another thread to run as the run whose call is under way
  // on this one (a worker the run starts).
  static std::function<void()> Carried(std::function<void()> body);

 private:
  std::unique_ptr<IFile> Own(std::unique_ptr<IFile> file);

  IFileSystem& m_files;
  CBoardReport& m_report;
  const std::string& m_appName;
};
