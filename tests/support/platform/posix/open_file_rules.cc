/*
 * The POSIX answer: the open file outlives the replacement of its name.
 */
#include "support/platform/open_file_rules.h"

bool PlatformReplacesOpenFiles() { return true; }
