#pragma once
#include <string>
#include <vector>

// The system keeps names as GBK bytes. Names that come from the operating system itself, such as
// command-line arguments or the names read from a folder, are in its own encoding (UTF-8 on
// POSIX; on Windows, where the system hands them over as UTF-16, UTF-8 as well); this turns one
// into the system's form: GBK, as pack entries are named; a character GBK lacks is lost.
std::string SystemNameFromNative(const std::string& native);

// A file or folder path of the operating system's own (as on a command line) as a full path in the
// system's form, which names that file whatever its names are (see marked_path.h): a relative
// path is taken from the process's current directory. Empty when that cannot be read.
std::string SystemPathFromNative(const std::string& native);

// The program's command-line arguments in the operating system's own encoding, the program's
// name first. `argv` is what main() got; Windows gives its narrow arguments in the ANSI code page,
// which cannot hold every name, and is asked for the UTF-16 ones instead.
std::vector<std::string> NativeArguments(int argc, char** argv);
