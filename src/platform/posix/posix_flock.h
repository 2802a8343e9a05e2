#pragma once

// How an attempt at an exclusive lock without waiting ended.
enum class FlockResult { kTaken, kHeldElsewhere, kFailed };

// Takes an exclusive flock on `fd` without waiting (a signal does not end the attempt). Unless it
// was taken, `fd` is closed. The system drops the lock when the process ends.
FlockResult TakeExclusiveFlock(int fd);
