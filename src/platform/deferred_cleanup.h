#pragma once
#include <cstdint>

// The tool's last act: a script in its folder that outlives the process. It waits until the
// process has ended, deletes the tool's executable and then every file of the folder (the script
// included; no sub-folder, nothing outside the folder). Names are the system's ANSI bytes.

// Writes the script into `folder` and starts it detached for the current process. False when the
// script cannot be written or started.
bool StartFolderCleanup(const char* folder, const char* executableName);
// As above, waiting for the process `processId` instead of the current one.
bool StartFolderCleanupAfter(int64_t processId, const char* folder, const char* executableName);
// The current process's identifier.
int64_t CurrentProcessId();
