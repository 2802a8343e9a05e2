#pragma once

// True when a path names its file or folder whatever the current directory is: the form in which
// the system gives the current directory and the executable's path. A drive name ("C:\...") is
// one on every system; the system adds its own (a path from the file system's root on POSIX, a
// network share on Windows).
bool IsFullPath(const char* path);
