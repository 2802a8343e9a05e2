#pragma once
#include <windows.h>

#include <string>
#include <vector>

// Starting programs for the tests on Windows: command lines quoted as the C run-time library
// splits them, names given as UTF-8.

std::wstring WideFromUtf8Text(const std::string& utf8);
// The running program's full path, UTF-8.
std::string ThisProgramPath();
// One command line of the program and its arguments.
std::wstring QuotedCommandLine(const std::string& program, const std::vector<std::string>& args);

// A handle that a child inherits: the null device for reading, or a file created for writing.
HANDLE InheritableInput();
HANDLE InheritableOutputFile(const std::string& path);

// Starts the program with the three standard handles given; the process handle, or null.
HANDLE StartProcess(const std::string& program, const std::vector<std::string>& args,
                    const std::string& folder, HANDLE input, HANDLE output, HANDLE error,
                    const wchar_t* environment);
