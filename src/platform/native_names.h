#pragma once
#include <string>
#include <vector>

// The system keeps names as GBK bytes. Names that come from the operating system itself, such as
// command-line arguments or the names read from a folder, are in its own encoding (UTF-8 on
// POSIX; on Windows, where the system hands them over as UTF-16, UTF-8 as well); this turns one
// into the system's form.
std::string SystemNameFromNative(const std::string& native);

// The program's command-line arguments in the operating system's own encoding, the program's
// name first. `argv` is what main() got; Windows gives its narrow arguments in the ANSI code page,
// which cannot hold every name, and is asked for the UTF-16 ones instead.
std::vector<std::string> NativeArguments(int argc, char** argv);
