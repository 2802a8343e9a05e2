#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

// Processes for the tests, behind one interface so that the suite builds on every system.

// Runs a command line through the system's command interpreter: the program's exit code, or -1
// when it did not end by itself.
int RunCommandLine(const std::string& command);

// Runs `program` with `arguments` in the current folder, with empty standard input and standard
// output and error written to the two files: the exit code, or -1 when it could not be run or did
// not end by itself.
int RunProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& outputFile, const std::string& errorFile);

// Runs `prepare` and then `work` in a child copy of this test process and kills the child hard
// `killAfter` after `prepare` has returned true, as a power cut or a task manager would, then
// waits for it. False when the child could not be run or `prepare` failed in it.
bool RunAndKillChild(const std::function<bool()>& prepare, const std::function<void()>& work,
                     std::chrono::microseconds killAfter);
