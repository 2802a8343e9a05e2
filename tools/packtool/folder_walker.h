#pragma once
#include <filesystem>
#include <string>
#include <vector>

// True for an entry a walk of a folder tree takes: a file or a folder, itself and not a link.
// Anything else is passed by with a warning naming it: a link, which may lead out of the tree or
// back up into it, and a FIFO or a device, whose reading could block or never end.
// recursive_directory_iterator, by default, does not descend into a linked folder either.
bool WalkTakes(const std::filesystem::directory_entry& entry);

// The files below a folder, as paths relative to it with '\' as the separator, sorted; links and
// special files are passed by (see WalkTakes). False with the cause when the folder cannot be
// read.
bool ListFilesBelow(const std::string& folder, std::vector<std::string>* names, std::string* error);
