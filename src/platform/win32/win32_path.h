#pragma once
#include <string>
#include <string_view>

// The system's paths and Windows' own: GBK bytes or a marked path (see marked_path.h, whose
// marked part is the WTF-8 of the UTF-16 path with '/' for '\') on one side, UTF-16 on the other.

// The UTF-16 path Windows takes for a path in the system's form.
std::wstring WidePath(const char* path);
// A path Windows gave (the current directory, the executable's path) in the system's form: GBK
// where it converts back to the same UTF-16, the marked form otherwise.
std::string SystemPathFromWide(std::wstring_view wide);
