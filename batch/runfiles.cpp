// SPDX-License-Identifier: MIT
#include "batch/runfiles.h"

#include <utility>

namespace {

// Routes a fault reported during a file call to the board run that made the call. A thread-local
// slot names the current run's report and app name; CRunFiles fills it through a Scope around each
// call it forwards, and wraps the files it opens so that their later reads, writes and closes do
// the same. SayFault looks the run up in that slot, and Carried takes it across to a worker
// thread.
struct Caller {
  CBoardReport* report = nullptr;
  const std::string* appName = nullptr;
};
thread_local Caller t_caller;

}  // namespace

// Keeps the caller it replaces, so scopes nest: when an inner one ends, the outer run is current
// again, not none. Only pointers are stored, so report and appName must outlive the scope.
CRunFiles::Scope::Scope(CBoardReport& report, const std::string& appName)
    : m_outerReport(t_caller.report), m_outerAppName(t_caller.appName) {
  t_caller = Caller{&report, &appName};
}

CRunFiles::Scope::~Scope() { t_caller = Caller{m_outerReport, m_outerAppName}; }

std::function<void()> CRunFiles::Carried(std::function<void()> body) {
  // Read here, on the starting thread: the worker has a t_caller of its own, which starts out
  // empty.
  const Caller caller = t_caller;
  if (!caller.report) return body;
  // The copy holds pointers, so the run's report and app name must last until the worker has
  // finished body.
  return [caller, body = std::move(body)] {
    const Scope scope(*caller.report, *caller.appName);
    body();
  };
}

namespace {

class CRunFile : public IFile {
 public:
  CRunFile(std::unique_ptr<IFile> file, CBoardReport& report, const std::string& appName)
      : m_file(std::move(file)), m_report(report), m_appName(appName) {}

  std::int64_t Read(void* buffer, std::uint32_t count) override {
    const CRunFiles::Scope scope(m_report, m_appName);
    return m_file->Read(buffer, count);
  }
  bool Write(const void* buffer, std::uint32_t count) override {
    const CRunFiles::Scope scope(m_report, m_appName);
    return m_file->Write(buffer, count);
  }
  bool Seek(std::uint64_t offset) override {
    const CRunFiles::Scope scope(m_report, m_appName);
    return m_file->Seek(offset);
  }
  std::int64_t Length() override {
    const CRunFiles::Scope scope(m_report, m_appName);
    return m_file->Length();
  }
  bool Close() override {
    const CRunFiles::Scope scope(m_report, m_appName);
    return m_file->Close();
  }
  const std::string& Path() const override { return m_file->Path(); }

 private:
  std::unique_ptr<IFile> m_file;
  CBoardReport& m_report;
  const std::string& m_appName;
};

}  // namespace

bool CRunFiles::SayFault(const std::string& fault) {
  if (!t_caller.report) return false;
  t_caller.report->Note(*t_caller.appName, fault);
  return true;
}

std::unique_ptr<IFile> CRunFiles::Own(std::unique_ptr<IFile> file) {
  // Null stays null, so a caller can still see that nothing was opened; a wrapper around it would
  // look like a file and crash at its first use.
  if (!file) return nullptr;
  return std::make_unique<CRunFile>(std::move(file), m_report, m_appName);
}

std::unique_ptr<IFile> CRunFiles::Create(const std::string& path) {
  const Scope scope(m_report, m_appName);
  return Own(m_files.Create(path));
}

std::unique_ptr<IFile> CRunFiles::CreateTempNextTo(const std::string& target) {
  const Scope scope(m_report, m_appName);
  return Own(m_files.CreateTempNextTo(target));
}

std::unique_ptr<IFile> CRunFiles::OpenRead(const std::string& path) {
  const Scope scope(m_report, m_appName);
  return Own(m_files.OpenRead(path));
}

bool CRunFiles::Delete(const std::string& path) {
  const Scope scope(m_report, m_appName);
  return m_files.Delete(path);
}

bool CRunFiles::Rename(const std::string& from, const std::string& to) {
  const Scope scope(m_report, m_appName);
  return m_files.Rename(from, to);
}

bool CRunFiles::Exists(const std::string& path) {
  const Scope scope(m_report, m_appName);
  return m_files.Exists(path);
}

bool CRunFiles::Identify(const std::string& path, FileIdentity* identity, std::string* error) {
  const Scope scope(m_report, m_appName);
  return m_files.Identify(path, identity, error);
}

bool CRunFiles::IdentifyFile(const std::string& path, FileIdentity* identity, std::string* error) {
  const Scope scope(m_report, m_appName);
  return m_files.IdentifyFile(path, identity, error);
}
