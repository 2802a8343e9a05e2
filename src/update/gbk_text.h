#pragma once
#include <cstddef>
#include <string>

// A text cut to a byte limit may end in the first byte of a GBK character whose second byte was
// cut off; that byte is removed, so that nothing stray is shown after the cut.
void DropBrokenGbkTail(char* text);

// Copies a GBK text into out (of outSize bytes, at least 1), showing every control byte (below
// 0x20, and 0x7F) as an escape ("\r", "\n", "\t", otherwise "\xNN"), so that a name with a
// carriage return in it stays readable on one line. Stops before an escape or a character that
// would not fit whole.
void EscapeControlBytes(const char* text, char* out, size_t outSize);

// A GBK text of at most maxBytes bytes (at least 4): the text itself when it fits, otherwise "..."
// and as much of its end as fits, starting at a whole character.
std::string KeepGbkTail(const std::string& text, size_t maxBytes);
