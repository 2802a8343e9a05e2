/*
 * Turns UTF-8 names and arguments into what CreateProcessW needs. A caller first gets inheritable
 * handles for the standard streams and then passes them to StartProcess, which builds the quoted
 * command line and hands back the process handle. The caller owns that handle and the stream
 * handles and closes them all itself.
 */
#include "support/platform/win32/windows_process.h"

std::wstring WideFromUtf8Text(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  const int length = static_cast<int>(utf8.size());
  // The first call only measures. With no flags set, malformed bytes do not make the conversion
  // fail, unlike in Gbk.
  const int needed = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  std::wstring out(static_cast<size_t>(needed > 0 ? needed : 0), L'\0');
  if (needed > 0) ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, out.data(), needed);
  return out;
}

namespace {

// The rules of CommandLineToArgvW: backslashes are literal unless they come before a double
// quote, where each pair becomes one and a quote of the argument gets one of its own.
std::wstring Quote(const std::wstring& arg) {
  // An empty argument has to become a pair of quotes, or it would vanish from the command line and
  // shift those after it.
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // One backslash before a quote gives 1 * 2 + 1 = 3 backslashes and then the quote. Before any
    // other character the run is written back as it was.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  out += L'"';
  return out;
}

}  // namespace

std::wstring QuotedCommandLine(const std::string& program, const std::vector<std::string>& args) {
  std::wstring line = Quote(WideFromUtf8Text(program));
  for (const std::string& arg : args) line += L" " + Quote(WideFromUtf8Text(arg));
  return line;
}

HANDLE InheritableInput() {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       OPEN_EXISTING, 0, nullptr);
}

HANDLE InheritableOutputFile(const std::string& path) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  // The sharing flags let a test read the file while the program still writes to it, or delete it.
  // A file that exists already is emptied.
  return ::CreateFileW(WideFromUtf8Text(path).c_str(), GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

HANDLE StartProcess(const std::string& program, const std::vector<std::string>& args,
                    const std::string& folder, HANDLE input, HANDLE output, HANDLE error,
                    const wchar_t* environment) {
  std::wstring commandLine = QuotedCommandLine(program, args);
  const std::wstring wideFolder = WideFromUtf8Text(folder);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = error;
  PROCESS_INFORMATION process = {};
  // With no application name, the program is taken from the first part of the command line, which
  // is why that is quoted too. CreateProcessW may write into the command line, so it needs a
  // buffer that can be changed. Handle inheritance must be on for the standard handles to reach
  // the child.
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_UNICODE_ENVIRONMENT | CREATE_NEW_PROCESS_GROUP,
                        const_cast<wchar_t*>(environment),
                        folder.empty() ? nullptr : wideFolder.c_str(), &startup, &process)) {
    return nullptr;
  }
  ::CloseHandle(process.hThread);
  return process.hProcess;
}

std::string ThisProgramPath() {
  wchar_t path[MAX_PATH + 1];
  // On failure `n` is 0, nothing is converted and the result is empty.
  const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
  const int needed =
      ::WideCharToMultiByte(CP_UTF8, 0, path, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(needed > 0 ? needed : 0), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, path, static_cast<int>(n), out.data(), needed, nullptr,
                        nullptr);
  return out;
}
