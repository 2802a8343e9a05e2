#pragma once

// The tool is steered by the files in its folder; the only arguments it knows ask about itself.
enum class Command { kRun, kHelp, kVersion, kUnknown };

Command ParseCommandLine(int argc, const char* const* argv);
// Prints what the command asks for (the usage after an unknown argument goes to stderr) and
// answers the exit status: 0 for --help and --version, 2 for anything unknown.
int PrintCommandAnswer(Command command, const char* programName);
