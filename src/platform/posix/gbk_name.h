#pragma once
#include <string>
#include <string_view>

#include "platform/gbk_path.h"

// The system's names are GBK bytes; the POSIX file system takes UTF-8. Both conversions keep
// every byte they cannot convert as it is, so that no two names collapse into one and a name
// read back from the system converts to the bytes it was made of.

std::string GbkNameToUtf8(std::string_view gbk);
std::string Utf8NameToGbk(std::string_view utf8);
