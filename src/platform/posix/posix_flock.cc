/*
 * Tries for the lock without blocking, retrying only after a signal.
 */
#include "platform/posix/posix_flock.h"

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

FlockResult TakeExclusiveFlock(int fd) {
  int r;
  do {
    r = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r == 0) return FlockResult::kTaken;
  // Evaluated before close(), which may overwrite errno.
  const bool held = errno == EWOULDBLOCK;
  ::close(fd);
  return held ? FlockResult::kHeldElsewhere : FlockResult::kFailed;
}
