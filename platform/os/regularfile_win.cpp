// SPDX-License-Identifier: MIT
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "platform/os/regularfile.h"
#include "platform/os/regularfile_os.h"
#include "platform/os/winpath.h"

namespace regular {
namespace {

HANDLE HandleOf(const Fd& fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd.Get())); }

// Reading and writing at an offset, as pread and pwrite do: the handle is
// synchronous, so the call returns when the bytes have moved.
OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

// Shared with every other opener, as files are elsewhere: the bench and a
// save may hold one file, and a held file may still be renamed or removed.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

Fd Adopt(HANDLE handle, bool writable, const std::string& path, std::string* error) {
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), (writable ? _O_RDWR : _O_RDONLY) | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    *error = Reason(path, errno);
    return Fd();
  }
  return Fd(fd);
}

}  // namespace

void CloseDescriptor(int fd) { _close(fd); }

Fd Open(const std::string& path, bool writable, std::string* error) {
  const std::wstring wide = WidePath(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    *error = path + ": is a folder, not a file";
    return Fd();
  }
  HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ | (writable ? GENERIC_WRITE : 0), kShareAll, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    *error = WinReason(path, GetLastError());
    return Fd();
  }
  // CON, NUL, COM1 and pipes open like files but never end or never answer.
  const DWORD type = GetFileType(handle);
  if (type != FILE_TYPE_DISK) {
    CloseHandle(handle);
    *error = path + (type == FILE_TYPE_PIPE ? ": is a pipe, not a regular file" : ": is a device, not a regular file");
    return Fd();
  }
  return Adopt(handle, writable, path, error);
}

Fd Hold(const std::string& /*folder*/, const std::string& key, bool alone, bool* busy, std::string* error) {
  *busy = false;
  // Others may read it, never write or delete it; one alone has write
  // access, which no other holder's share mode lets in beside it.
  HANDLE handle = CreateFileW(WidePath(key).c_str(), GENERIC_READ | (alone ? GENERIC_WRITE : 0), FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD cause = GetLastError();
    *busy = cause == ERROR_SHARING_VIOLATION;
    // A folder in its place holds nothing either: reading it says what it is.
    const DWORD attributes = GetFileAttributesW(WidePath(key).c_str());
    const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    *error = cause == ERROR_FILE_NOT_FOUND || folder ? "" : WinReason(key, cause);
    return Fd();
  }
  return Adopt(handle, alone, key, error);
}

Fd HoldMaking(const std::string& path, bool* busy, std::string* error) {
  // No share mode: every other opener is kept out, and one that comes while
  // the file is being removed finds it pending deletion (access denied).
  HANDLE handle = CreateFileW(WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD cause = GetLastError();
    *busy = cause == ERROR_SHARING_VIOLATION ||
            (cause == ERROR_ACCESS_DENIED && GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES);
    *error = WinReason(path, cause);
    return Fd();
  }
  *busy = false;
  return Adopt(handle, true, path, error);
}

// Called from the console's control thread, where any call may be made.
void RemoveNow(const char* path) { DeleteFileW(WidePath(path).c_str()); }

std::int64_t SizeOf(const Fd& fd, const std::string& path, std::string* error) {
  LARGE_INTEGER size{};
  if (GetFileSizeEx(HandleOf(fd), &size)) return size.QuadPart;
  *error = WinReason(path, GetLastError());
  return -1;
}

bool IdentityOf(const Fd& fd, const std::string& path, FileIdentity* identity, std::string* error) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(HandleOf(fd), &info)) {
    *error = WinReason(path, GetLastError());
    return false;
  }
  *identity = FileIdentity{true, info.dwVolumeSerialNumber,
                           (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0, ""};
  return true;
}

std::int64_t ReadSome(const Fd& fd, const std::string& path, void* buffer, std::size_t count, std::uint64_t offset,
                      std::string* error) {
  OVERLAPPED at = At(offset);
  DWORD done = 0;
  const DWORD want = count > MAXDWORD ? MAXDWORD : static_cast<DWORD>(count);
  if (ReadFile(HandleOf(fd), buffer, want, &done, &at)) return done;
  const DWORD cause = GetLastError();
  if (cause == ERROR_HANDLE_EOF) return 0;
  *error = WinReason(path, cause);
  return -1;
}

std::int64_t WriteSome(const Fd& fd, const std::string& path, const void* buffer, std::size_t count,
                       std::uint64_t offset, std::string* error) {
  OVERLAPPED at = At(offset);
  DWORD done = 0;
  const DWORD want = count > MAXDWORD ? MAXDWORD : static_cast<DWORD>(count);
  if (!WriteFile(HandleOf(fd), buffer, want, &done, &at)) {
    *error = WinReason(path, GetLastError());
    return -1;
  }
  if (done > 0) return done;
  *error = WinReason(path, ERROR_WRITE_FAULT);
  return -1;
}

}  // namespace regular
