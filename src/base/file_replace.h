#pragma once
#include <cstdint>

// Writes a whole file so that a crash never leaves it half written: the bytes (a head and a body,
// either may be empty) go to "<name>.tmp", are flushed to the disk and then take the place of the
// file in one step. Names are resolved like every DiskFile name. 1 when every byte was written
// and the file replaced; 0 otherwise, with the old file untouched and no temporary file left.
int ReplaceFileContents(const char* name, const uint8_t* head, int32_t headLength, const uint8_t* body,
                        int32_t bodyLength);
