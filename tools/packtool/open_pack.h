#pragma once
#include <string>

#include "pack/pack_file.h"

// Opens a pack named on the command line; false after printing the cause.
bool OpenPackForTool(const std::string& arg, PackFile* pack);
