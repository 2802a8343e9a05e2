#pragma once
#include <string>

// The system's names use '\' as the separator; POSIX uses '/'. A drive prefix ("C:") has no
// meaning here and is kept as a plain name component.
std::string ToNativePath(const char* path);
