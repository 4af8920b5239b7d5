// SPDX-License-Identifier: MIT
#include <windows.h>

#include <fstream>
#include <iterator>

#include "platform/os/winpath.h"
#include "tests/support/childprocess.h"
#include "tests/support/tempfolder.h"

namespace {

// The quoting CommandLineToArgvW undoes: backslashes are literal unless a
// quote follows them.
std::wstring Quote(const std::wstring& arg) {
  std::wstring quoted = L"\"";
  std::size_t slashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * slashes + 1 : slashes, L'\\');
    slashes = 0;
    quoted += c;
  }
  quoted.append(2 * slashes, L'\\');
  return quoted + L"\"";
}

HANDLE Inheritable(const std::wstring& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args, const std::string& output) {
  ChildResult result;
  // ">&-" stands for a process started without a standard output handle.
  const bool closedOut = output == ">&-";
  if (!output.empty() && !closedOut) {
    ADD_FAILURE() << "no shell redirection on Windows but >&-: " << output;
    return result;
  }
  const TempFolder scratch("quillon-child");
  const std::string outPath = scratch.Path("stdout.txt"), errPath = scratch.Path("stderr.txt");
  // A path of the machine that built the tests; under Wine its root is Z:.
  const std::string where = !program.empty() && program[0] == '/' ? "Z:" + program : program;
  std::wstring command = Quote(WidePath(where));
  for (const std::string& arg : args) command += L" " + Quote(WidePath(arg));
  // Both streams into files, so that neither can fill up while the other is
  // read; a file is never a console, as a pipe is not.
  HANDLE in = Inheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
  HANDLE out = closedOut ? nullptr : Inheritable(WidePath(outPath), GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err = Inheritable(WidePath(errPath), GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  const BOOL started =
      CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  CloseHandle(in);
  if (out) CloseHandle(out);
  CloseHandle(err);
  if (!started) {
    ADD_FAILURE() << "cannot start " << program << " (" << GetLastError() << ")";
    return result;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  if (GetExitCodeProcess(process.hProcess, &status)) result.status = static_cast<int>(status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  std::ifstream outText(outPath, std::ios::binary), errText(errPath, std::ios::binary);
  result.out.assign(std::istreambuf_iterator<char>(outText), {});
  result.err.assign(std::istreambuf_iterator<char>(errText), {});
  return result;
}
