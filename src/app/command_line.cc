/*
 * Turns the program's arguments into one command and answers those that do not start the update.
 * ParseCommandLine only compares strings; PrintCommandAnswer does the printing and picks the exit
 * status.
 */
#include "app/command_line.h"

#include <cstdio>
#include <cstring>

namespace {

// Used as a printf format whose single %s takes the program name, so a literal percent sign added
// here must be doubled.
constexpr char kUsage[] =
    "Usage: %s [--help | --version]\n"
    "\n"
    "Applies the offline update package that lies in the current directory to the game\n"
    "installed in its parent directory. Start it without arguments in the folder that holds\n"
    "the package (ManualUpateVer.txt, ManualUpdateFileList.txt and the .mup file).\n"
    "\n"
    "Ctrl-C closes the window, except while the update itself runs.\n"
    "\n"
    "Exit status: 0 updated, 1 update or version check failed, 2 not started (another copy,\n"
    "the game client or the online updater runs) or unknown arguments, 130 closed with\n"
    "Ctrl-C before the update began.\n";

}  // namespace

Command ParseCommandLine(int argc, const char* const* argv) {
  if (argc <= 1) return Command::kRun;
  // An option counts only when it stands alone: "--help --version" makes argc 3 and ends as
  // kUnknown.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    return Command::kHelp;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) return Command::kVersion;
  return Command::kUnknown;
}

int PrintCommandAnswer(Command command, const char* programName) {
  const char* name = programName != nullptr ? programName : "mendwell";
  switch (command) {
    case Command::kHelp:
      std::printf(kUsage, name);
      return 0;
    case Command::kVersion:
      std::printf("Mendwell Version 1.0\n");
      return 0;
    case Command::kRun:
    // kRun has no answer of its own and would get the usage and status 2 as well.
    case Command::kUnknown:
      break;
  }
  std::fprintf(stderr, kUsage, name);
  return 2;
}
