/*
 * Holds the process-wide lookup order, which starts with the disk first.
 */
#include "base/file_source.h"

namespace {
int32_t g_fileSource = kDiskThenPack;
}

void SelectFileSource(int32_t value) { g_fileSource = value; }
int32_t CurrentFileSource() { return g_fileSource; }
