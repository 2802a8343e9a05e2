#pragma once
#include <string>

// User-visible texts are GBK bytes inside the system; they are converted only at the screen.
// Bytes that are not valid GBK come out as U+FFFD.
std::string GbkToUtf8(const char* gbk);
std::u16string GbkToUtf16(const char* gbk);
