#pragma once
#include <string>

// The system's names are GBK bytes with '\' (or '/') as the separator; POSIX takes UTF-8 names
// separated by '/'. A drive prefix ("C:") has no meaning here and is kept as a plain component.
//
// ToNativePath reads the name as GBK, so a '\' byte that is the second byte of a double-byte
// character stays part of that character. Names are matched as Windows matches them: where a
// component does not exist as given but one that differs only in ASCII letter case does, the
// existing one is used, so that the game and this tool always see the same file. A marked path
// (see marked_path.h) gives its marked part as it is and reads only the tail after it so.
std::string ToNativePath(const char* path);

// A path the system gave (the current directory, the executable's path) in the system's form:
// its GBK bytes where they convert back to the same path, the marked form otherwise.
std::string FromNativePath(const std::string& native);
