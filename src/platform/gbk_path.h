#pragma once
#include <cstddef>
#include <string_view>

// Paths and names in the system's form are GBK: a lead byte (0x81 to 0xFE) and a trail byte
// (0x40 to 0xFE but 0x7F) are one character, and the trail byte may be '\' (淺 is 9C 5C) or an
// ASCII letter. Whatever looks for a separator in such a text reads it a character at a time.

// The length of the character at text[i]: 2 for a lead byte followed by a trail byte, else 1.
size_t GbkCharLength(std::string_view text, size_t i);

// True when every character of the text is one GBK can write: no byte 0xFF, and every lead
// byte followed by a trail byte. (0x80 is the euro sign of the system's code page.)
bool IsWholeGbk(std::string_view text);

// The position of the last '\' or '/' that separates (never the second byte of a character),
// after a marked part (see marked_path.h), whose separators only the platform reads; npos when
// there is none.
size_t LastSeparator(std::string_view path);

// True when the path ends in a separator that is not the second byte of a character.
bool EndsInSeparator(std::string_view path);
