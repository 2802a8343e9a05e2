#pragma once
#include <string>
#include <string_view>

// UTF-16 names as Windows keeps them, which may hold a lone surrogate, and their 8-bit form: UTF-8
// where the UTF-16 is valid, a lone surrogate written as the three bytes UTF-8 would give its
// code point (WTF-8). Both directions keep every name as it is; a byte that starts no character
// of the 8-bit form becomes U+FFFD.
std::string Wtf8FromWide(std::wstring_view wide);
std::wstring WideFromWtf8(std::string_view wtf8);
