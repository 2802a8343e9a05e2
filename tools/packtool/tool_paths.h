#pragma once
#include <string>

// packtool runs with an empty RootPath and WorkFolder, so that a name starting with '\' reaches
// the system unchanged. Command-line paths are turned into such names: absolute, with '\' as
// the separator, in the system's form rather than the command line's: GBK, or where GBK cannot
// write a folder's name, a marked full path (platform/marked_path.h), which reaches the system
// unchanged as well.

// The base library name of a command-line path; false with a message when it does not fit the
// library's path buffers.
bool ToLibraryName(const std::string& arg, std::string* name, std::string* error);
// The library name of `systemName` (an entry name, already GBK) below the command-line folder
// `folderArg`.
bool ToLibraryNameBelow(const std::string& folderArg, const std::string& systemName,
                        std::string* name, std::string* error);
// The system path (as Env takes it) of a base library name.
std::string SystemPath(const std::string& libraryName);
// Creates every missing folder above the file a library name points to.
void MakeParentFolders(const std::string& libraryName);
// Sets the library's folders for packtool.
void UseAbsoluteNames();
