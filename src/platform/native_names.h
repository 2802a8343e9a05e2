#pragma once
#include <string>

// The system keeps names as GBK bytes. Names that come from the operating system itself, such as
// command-line arguments or the names read from a folder, are in its own encoding (UTF-8 on
// POSIX, the ANSI code page on Windows); this turns one into the system's form.
std::string SystemNameFromNative(const std::string& native);
