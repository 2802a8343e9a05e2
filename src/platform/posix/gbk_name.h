#pragma once
#include <string>
#include <string_view>

// The system's names are GBK bytes; the POSIX file system takes UTF-8. Both conversions keep
// every byte they cannot convert as it is, so that no two names collapse into one and a name
// read back from the system converts to the bytes it was made of.

// The length of the character that starts at name[i]: 2 for a GBK lead byte followed by a valid
// trail byte (whose value may be '\' or any other ASCII letter), otherwise 1.
size_t GbkCharLength(std::string_view name, size_t i);

std::string GbkNameToUtf8(std::string_view gbk);
std::string Utf8NameToGbk(std::string_view utf8);
