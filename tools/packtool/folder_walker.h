#pragma once
#include <string>
#include <vector>

// The files below a folder, as paths relative to it with '\' as the separator, sorted. False with
// the cause when the folder cannot be read.
bool ListFilesBelow(const std::string& folder, std::vector<std::string>* names, std::string* error);
