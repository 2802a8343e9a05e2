#pragma once
#include <string>

// The deferred clean-up's command script, "ClearUp.bat", as the command interpreter runs it in the
// tool's folder: it tries to delete the executable until that succeeds (once the tool's process
// has ended) and then deletes every file of the folder, itself included. It deletes by patterns
// only, which match files and links but never look into folders. CRLF line ends.
constexpr char kClearUpScriptName[] = "ClearUp.bat";

// The script's bytes for an executable named `executableName` (a file name, GBK).
std::string ClearUpScriptText(const char* executableName);
