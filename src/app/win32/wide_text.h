#pragma once
#include <string>

// The system's texts are GBK bytes; the W functions of the window system take UTF-16. Converting
// with code page 936 at the call makes them read right whatever the ANSI code page of the machine.
std::wstring WideText(const char* gbk);
