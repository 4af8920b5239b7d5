// SPDX-License-Identifier: MIT
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <filesystem>

#include "platform/file.h"
#include "platform/os/cleanup.h"
#include "platform/os/regularfile.h"
#include "platform/os/stdiofile.h"
#include "platform/os/winpath.h"

// The C library's fopen takes paths in the ANSI code page and knows no
// exclusive create: files are made with CreateFileW and handed to a C stream.
namespace {

// `shownAs`: as WrapDescriptor's.
std::unique_ptr<IFile> Made(HANDLE handle, const std::string& path, const FaultReporter& onFault,
                            const std::string& shownAs = "") {
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    if (onFault) onFault(regular::Reason(path, errno));
    return nullptr;
  }
  std::unique_ptr<IFile> file = WrapDescriptor(fd, "w+b", path, onFault, shownAs);
  if (!file && onFault) onFault(regular::Reason(path, errno));
  return file;
}

HANDLE CreateForWriting(const std::string& path, DWORD disposition) {
  // Readable by others while it is written; removable, as elsewhere.
  return CreateFileW(WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The file or folder at `path`, opened for its attributes only.
HANDLE OpenForIdentity(const std::string& path) {
  return CreateFileW(WidePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// A place as FileIdentity keeps it: '/' between names, in one case.
std::string Folded(std::wstring path) {
  if (!path.empty()) CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
  for (wchar_t& c : path)
    if (c == L'\\') c = L'/';
  return NarrowPath(path);
}

// The final path of what `handle` has open; empty when the system cannot
// tell it.
std::wstring FinalPathOf(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n =
        GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
    if (n == 0) return L"";
    if (n < path.size()) return path.substr(0, n);
    path.resize(n + 1);
  }
}

// `path` whole, as the system resolves it: the current folder and drive,
// "." and "..", and a name's trailing dots and spaces; a "\\\\?\\" path as
// it is.
std::wstring FullPathOf(const std::wstring& path) {
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0) return path;
    if (n < full.size()) return full.substr(0, n);
    full.resize(n + 1);
  }
}

// Of the devices only these may be written alone: any other (a serial or
// printer port) would be sent the text. Known by the name the system
// resolves the path to, as a console handle opened to write only does not
// tell its mode.
bool IsConsoleOrNull(HANDLE handle, const std::string& path) {
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) return true;
  const std::wstring full = FullPathOf(WidePath(path));
  for (const wchar_t* name : {L"\\\\.\\NUL", L"\\\\.\\CON", L"\\\\.\\CONOUT$"})
    if (CompareStringOrdinal(full.c_str(), -1, name, -1, TRUE) == CSTR_EQUAL) return true;
  return false;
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
    // Moving a file over a folder or a device would fail late or replace
    // it; a file the user may not write is not replaced either.
    std::string error;
    if (!regular::Open(target, true, &error).Valid()) {
      Fault(error);
      return nullptr;
    }
  }
  const std::filesystem::path whole = std::filesystem::u8path(target);
  const std::filesystem::path dir = whole.parent_path();
  const std::string base = whole.filename().u8string();
  TempNumbers numbers(TempSeed());
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string path = (dir / std::filesystem::u8path(TempName(base, numbers.Next()))).u8string();
    // CREATE_NEW: a taken name is never overwritten.
    HANDLE handle = CreateForWriting(path, CREATE_NEW);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) continue;
    if (handle == INVALID_HANDLE_VALUE) {
      // A character Windows rejects is the name's fault, not the folder's.
      const DWORD cause = GetLastError();
      Fault(WinReason(cause == ERROR_INVALID_NAME ? target : dir.empty() ? "." : dir.u8string(), cause));
      return nullptr;
    }
    cleanup::Register(path);
    return Made(handle, path, m_onFault, target);
  }
  Fault(target + ": no free temporary name beside it");
  return nullptr;
}

std::uint64_t StdFileSystem::TempSeed() const {
  return m_tempSeed ? m_tempSeed() : FreshTempSeed(GetCurrentProcessId());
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

bool StdFileSystem::Identify(const std::string& path, FileIdentity* identity, std::string* error) {
  *identity = FileIdentity{};
  HANDLE handle = OpenForIdentity(path);
  BY_HANDLE_FILE_INFORMATION info{};
  // A device gives no file index: it is known by its place alone.
  if (handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(handle, &info)) {
    identity->place = Folded(FinalPathOf(handle));
    CloseHandle(handle);
    identity->exists = true;
    identity->volume = info.dwVolumeSerialNumber;
    identity->index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    identity->folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return true;
  }
  const DWORD cause = GetLastError();
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  if (cause == ERROR_CANT_RESOLVE_FILENAME || cause == ERROR_ACCESS_DENIED) {
    *error = WinReason(path, cause);
    return false;
  }
  // Not there yet, or a device that gives no file index: its folder's real
  // path and its name. A folder that is missing too stays as it is spelled.
  const std::wstring whole = FullPathOf(WidePath(path));
  const std::size_t slash = whole.find_last_of(L"\\/");
  const std::wstring parent = slash == std::wstring::npos ? L"." : whole.substr(0, slash);
  HANDLE folder = OpenForIdentity(NarrowPath(!parent.empty() && parent.back() == L':' ? parent + L"\\" : parent));
  const std::wstring real = folder == INVALID_HANDLE_VALUE ? L"" : FinalPathOf(folder);
  if (folder != INVALID_HANDLE_VALUE) CloseHandle(folder);
  identity->place = Folded(real.empty() ? whole : real + L"\\" + whole.substr(slash + 1));
  return true;
}

// The place comes from the handle that tells the file: nothing to spare.
bool StdFileSystem::IdentifyFile(const std::string& path, FileIdentity* identity, std::string* error) {
  return Identify(path, identity, error);
}

std::unique_ptr<IFile> OpenAlone(const std::string& path, bool* busy, std::string* error) {
  *busy = false;
  // Readers may share it; another writer may not.
  HANDLE handle = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD cause = GetLastError();
    *busy = cause == ERROR_SHARING_VIOLATION;
    *error = WinReason(path, cause);
    return nullptr;
  }
  const DWORD type = GetFileType(handle);
  const bool device = type == FILE_TYPE_CHAR && !IsConsoleOrNull(handle, path);
  if (type == FILE_TYPE_PIPE || device || (type == FILE_TYPE_DISK && !SetEndOfFile(handle))) {
    *error = type == FILE_TYPE_PIPE ? path + ": is a pipe, not a regular file"
             : device               ? path + ": is a device, not a regular file"
                                    : WinReason(path, GetLastError());
    CloseHandle(handle);
    return nullptr;
  }
  std::unique_ptr<IFile> file = Made(handle, path, {});
  if (!file) *error = regular::Reason(path, errno);
  return file;
}
