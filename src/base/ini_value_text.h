#pragma once
#include <cstdint>

// Conversions between ini value texts and numbers, as the getters and setters of IniFile read and
// write them. Each reader looks only at the first characters of the value that the ini format
// gives it (31 for numbers, 256 for the four-value forms, 511 for hex bytes).

// Decimal text as the C library's atoi reads it; values beyond 32 bits saturate.
int32_t IniTextToInt(const char* value);
// Decimal text as the C library's atof reads it, rounded to a 32-bit float.
float IniTextToFloat(const char* value);
// Splits at the first ','; the second number is 0 when there is none.
void IniTextToIntPair(const char* value, int32_t* first, int32_t* second);
void IniTextToFloatPair(const char* value, float* first, float* second);
// sscanf counts: the number of values converted, -1 for a value with nothing to convert.
int IniTextToInt4(const char* value, int32_t out[4]);
int IniTextToFloat3(const char* value, float out[3]);
int IniTextToFloat4(const char* value, float out[4]);
// Two characters per byte, high digit first; digits and capitals A-F. False, writing nothing,
// unless the value holds exactly 2 * count characters.
bool IniTextToHexBytes(const char* value, uint8_t* out, int count);
// Capital hex digits of count bytes (at most 255) into out, which holds 2 * count + 1 bytes.
void IniHexBytesToText(const uint8_t* bytes, int count, char* out);
