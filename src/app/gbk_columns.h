#pragma once
#include <string>
#include <string_view>
#include <vector>

// A GBK text takes as many console columns as it has bytes: one for an ASCII character, two for
// a double-byte one. These helpers cut and wrap texts by columns without splitting a character.

int GbkColumns(std::string_view text);
// The longest start of `text` that fits into `columns`.
std::string_view GbkPrefix(std::string_view text, int columns);
// `text` in lines of at most `columns` (at least one line, possibly empty).
std::vector<std::string> WrapGbk(std::string_view text, int columns);
