#pragma once
#include <string>
#include <vector>

// A names file: one entry name per line (GBK/ANSI bytes, '\' or '/' separated); blank lines
// are skipped and a trailing CR is dropped. False with the cause when it cannot be read.
bool LoadNamesFile(const std::string& path, std::vector<std::string>* names, std::string* error);
