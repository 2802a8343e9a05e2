#pragma once
#include <string>

// The GBK bytes of a UTF-8 text, converted by the system's iconv: tests write the expected
// user-visible texts readably and compare bytes. Aborts the test program on a text GBK lacks.
std::string Gbk(const std::string& utf8);
