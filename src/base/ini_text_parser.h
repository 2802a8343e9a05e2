#pragma once
#include <cstdint>

class IniFile;

// Reads ini text into an ini, by the line rules of the format: a carriage return ends a line and
// the byte after it is skipped unseen; the first byte of a line decides its kind (a letter or
// digit: key=value, '[': a section, anything else: a comment); keys before the first section
// belong to "[MAIN]". Lines are ended in place, so text[length] must be writable.
// 0 when the ini could not store a key (its memory ran out), else 1.
int ParseIniText(IniFile& ini, char* text, int32_t length);
