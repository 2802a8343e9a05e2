#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/instance_lock.h"
#include "platform/posix/posix_flock.h"

namespace {

// The lock is a locked file in the user's runtime folder, or in /tmp with the user's id in its
// name. The descriptor is not inherited, so a program the tool starts does not keep it.
std::string LockFilePath(const char* name) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st;
  if (runtime != nullptr && runtime[0] == '/' && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) {
    return std::string(runtime) + "/" + name + ".lock";
  }
  return "/tmp/" + std::string(name) + "-" + std::to_string(::getuid()) + ".lock";
}

}  // namespace

InstanceLock::InstanceLock() = default;

InstanceLock::~InstanceLock() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

InstanceLock::Result InstanceLock::Acquire(const char* name) {
  if (handle_ >= 0) return Result::kAcquired;
  std::string path = LockFilePath(name);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return Result::kUnavailable;
  switch (TakeExclusiveFlock(fd)) {
    case FlockResult::kTaken:
      handle_ = fd;
      return Result::kAcquired;
    case FlockResult::kHeldElsewhere:
      return Result::kHeldElsewhere;
    case FlockResult::kFailed:
      break;
  }
  return Result::kUnavailable;
}
