#pragma once
#include <cstdint>

// The key of a name as a pack looks it up: PackNameHash of its PackEntryName (WorkFolder in
// front unless it starts with a backslash, then lower-cased).
uint32_t PackEntryKey(const char* lookupName);
// The key under which DataFile finds a name: the name as DataFile::Open looks it up (backslashes
// after the first character become '/'), then its PackEntryKey.
uint32_t PackKeyForName(const char* name);
// The key of a name from the name alone, whatever the work folder: the name as DataFile::Open
// looks it up, without a leading backslash, lower-cased, then hashed. It is PackKeyForName's key
// while the work folder is empty, the key packages are made and read with.
uint32_t PackKeyOfName(const char* name);
