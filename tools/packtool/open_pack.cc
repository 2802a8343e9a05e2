/*
 * Opens a pack for a command and, when that fails, tries the same file as plain bytes to choose
 * which of two messages to print.
 */
#include "open_pack.h"

#include "base/disk_file.h"
#include "commands.h"
#include "tool_paths.h"

bool OpenPackForTool(const std::string& arg, PackFile* pack) {
  std::string name;
  std::string error;
  if (!ToLibraryName(arg, &name, &error)) {
    PrintError(arg, error);
    return false;
  }
  if (pack->Open(name.c_str())) return true;
  // The probe only selects the message; it closes with the function.
  DiskFile probe;
  PrintError(arg, probe.OpenRead(name.c_str())
                      ? "not a pack (wrong magic, header or index cut short, or an entry of 64 MiB "
                        "or more)"
                      : "cannot open the file");
  return false;
}
