#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>

#include <string>

#include "platform/deferred_cleanup.h"
#include "platform/posix/posix_path.h"

extern char** environ;

namespace {

constexpr char kScriptName[] = "ClearUp.sh";

// The process id, the executable's name and the folder come as arguments, never as script text,
// so blanks and shell characters in them mean nothing to the shell.
constexpr char kScript[] =
    "#!/bin/sh\n"
    "# Deletes the tool and the files of its folder once the tool's process has ended.\n"
    "pid=$1\n"
    "exe=$2\n"
    "cd \"$3\" || exit 1\n"
    "while kill -0 \"$pid\" 2>/dev/null; do sleep 0.2; done\n"
    "rm -f -- \"$exe\"\n"
    "for f in ./* ./.[!.]* ./..?*; do\n"
    "  if [ -f \"$f\" ] || [ -L \"$f\" ]; then rm -f -- \"$f\"; fi\n"
    "done\n";

// The script is a new file: whatever stood under its name (a link above all) is removed, never
// written through.
bool WriteScript(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return false;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const size_t length = sizeof kScript - 1;
  size_t written = 0;
  while (written < length) {
    ssize_t put = ::write(fd, kScript + written, length - written);
    if (put <= 0) break;
    written += static_cast<size_t>(put);
  }
  ::close(fd);
  return written == length;
}

}  // namespace

int64_t CurrentProcessId() { return static_cast<int64_t>(::getpid()); }

bool StartFolderCleanup(const char* folder, const char* executableName) {
  return StartFolderCleanupAfter(CurrentProcessId(), folder, executableName);
}

bool StartFolderCleanupAfter(int64_t processId, const char* folder, const char* executableName) {
  if (folder == nullptr || executableName == nullptr || executableName[0] == '\0') return false;
  const std::string nativeFolder = ToNativePath(folder);
  const std::string script = nativeFolder + "/" + kScriptName;
  if (!WriteScript(script)) return false;
  const std::string nativeExe = ToNativePath(executableName);
  const std::string pid = std::to_string(processId);
  char shell[] = "/bin/sh";
  std::string scriptArg = script;
  std::string exeArg = nativeExe;
  std::string folderArg = nativeFolder;
  std::string pidArg = pid;
  char* argv[] = {shell, scriptArg.data(), pidArg.data(), exeArg.data(), folderArg.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (::posix_spawn_file_actions_init(&actions) != 0) return false;
  if (::posix_spawnattr_init(&attributes) != 0) {
    ::posix_spawn_file_actions_destroy(&actions);
    return false;
  }
  // Detached: its own session, no terminal, nothing of the tool's standard streams.
  ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
  sigset_t none;
  sigemptyset(&none);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  pid_t child = 0;
  const int result = ::posix_spawn(&child, shell, &actions, &attributes, argv, environ);
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  return result == 0;
}
