#pragma once
#include <string>
#include <string_view>

// Windows takes names and screen texts as UTF-16 through its W functions; the system's texts are
// GBK (code page 936) whatever the ANSI code page of the machine is.

// GBK to UTF-16; a byte that does not start a valid character becomes U+FFFD.
std::wstring WideFromGbk(std::string_view gbk);
// UTF-16 to GBK; a character GBK lacks becomes '?'.
std::string GbkFromWide(std::wstring_view wide);
// UTF-8 to UTF-16 and back, for names of the operating system's own (see native_names.h).
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);
