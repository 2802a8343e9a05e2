#pragma once
#include <string>

// True when a path names its file or folder whatever the current directory is: the form in which
// the system gives the current directory and the executable's path. A drive name ("C:\...") is
// one on every system; the system adds its own (a path from the file system's root on POSIX, a
// network share on Windows), and a marked path (see marked_path.h) whose marked part is one.
bool IsFullPath(const char* path);

// Splits a full path, such as the executable's, into its folder in the form GetCurrentDir gives
// that folder (no trailing separator) and the name of its last component. A name that lies in
// the marked part comes out as a marked name of its own. False when the path has no separator.
bool SplitFullPath(const std::string& path, std::string* folder, std::string* name);
