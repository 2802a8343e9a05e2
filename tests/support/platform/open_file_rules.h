#pragma once

// How the platform treats a file that is open while its name is replaced: POSIX replaces the
// name and leaves the open file as it was; Windows refuses the replacement until the file is
// closed (which is why the core closes what it replaces).
bool PlatformReplacesOpenFiles();
