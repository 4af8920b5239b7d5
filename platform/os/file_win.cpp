#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <filesystem>
#include <random>

#include "platform/os/cleanup.h"
#include "platform/file.h"
#include "platform/os/regularfile.h"
#include "platform/os/stdiofile.h"
#include "platform/os/winpath.h"

// The C library's fopen takes paths in the ANSI code page and knows no
// exclusive create: files are made with CreateFileW and handed to a C stream.
namespace {

std::unique_ptr<IFile> Made(HANDLE handle, const std::string& path, const FaultReporter& onFault) {
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    if (onFault) onFault(regular::Reason(path, errno));
    return nullptr;
  }
  std::unique_ptr<IFile> file = WrapDescriptor(fd, "w+b", path, onFault);
  if (!file && onFault) onFault(regular::Reason(path, errno));
  return file;
}

HANDLE CreateForWriting(const std::string& path, DWORD disposition) {
  // Readable by others while it is written; removable, as elsewhere.
  return CreateFileW(WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                     nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Volume and file index: one file under two names or two spellings.
bool Identity(const std::string& path, BY_HANDLE_FILE_INFORMATION* info) {
  HANDLE handle = CreateFileW(WidePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool known = GetFileInformationByHandle(handle, info) != 0;
  CloseHandle(handle);
  return known;
}

}  // namespace

std::unique_ptr<IFile> StdFileSystem::Create(const std::string& path) {
  HANDLE handle = CreateForWriting(path, CREATE_ALWAYS);
  if (handle == INVALID_HANDLE_VALUE) {
    Fault(WinReason(path, GetLastError()));
    return nullptr;
  }
  return Made(handle, path, m_onFault);
}

std::unique_ptr<IFile> StdFileSystem::CreateTempNextTo(const std::string& target) {
  if (Exists(target)) {
    // Moving a file over a folder or a device would fail late or replace it.
    std::string error;
    if (!regular::Open(target, false, &error).Valid()) {
      Fault(error);
      return nullptr;
    }
  }
  const std::filesystem::path whole = std::filesystem::u8path(target);
  const std::filesystem::path dir = whole.parent_path();
  const std::string base = whole.filename().u8string();
  std::random_device seed;
  std::mt19937 pick(seed());
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string path = (dir / std::filesystem::u8path(TempName(base, pick() % 1000000))).u8string();
    // CREATE_NEW: a taken name is never overwritten.
    HANDLE handle = CreateForWriting(path, CREATE_NEW);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) continue;
    if (handle == INVALID_HANDLE_VALUE) {
      Fault(WinReason(target, GetLastError()));
      return nullptr;
    }
    cleanup::Register(path);
    return Made(handle, path, m_onFault);
  }
  Fault(target + ": no free temporary name beside it");
  return nullptr;
}

bool StdFileSystem::Delete(const std::string& path) {
  const bool removed = DeleteFileW(WidePath(path).c_str()) != 0;
  if (!removed) Fault(WinReason(path, GetLastError()));
  cleanup::Unregister(path);
  return removed;
}

bool StdFileSystem::Rename(const std::string& from, const std::string& to) {
  // In one step where the volume allows it; a read-only target is refused.
  if (!MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    Fault(WinReason(to, GetLastError()));
    return false;
  }
  cleanup::Unregister(from);
  return true;
}

bool StdFileSystem::Exists(const std::string& path) {
  return GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool StdFileSystem::SameFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION first{}, second{};
  if (Identity(a, &first)) {
    return Identity(b, &second) && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
  }
  // Names on Windows are compared without case.
  std::error_code ec;
  const auto place = [&ec](const std::string& path) {
    return std::filesystem::absolute(std::filesystem::u8path(path), ec).lexically_normal().wstring();
  };
  const std::wstring x = place(a), y = place(b);
  return CompareStringOrdinal(x.data(), static_cast<int>(x.size()), y.data(), static_cast<int>(y.size()), TRUE) ==
         CSTR_EQUAL;
}
