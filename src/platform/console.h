#pragma once

// The text console a terminal frontend runs in. Output goes through the C library's stdout.

// Output that nobody reads any more (a closed pipe, a terminal that is gone) is dropped instead of
// ending the process, which could stop an update half-way.
void KeepRunningWithoutReader();
bool InputIsTerminal();
bool OutputIsTerminal();
// The console's width in columns; 80 when it cannot be told.
int ConsoleColumns();
// Waits up to `timeoutMs` for a line of input and takes it: 1 when one was taken, 0 when none
// came in time, -1 at the end of the input or on an error.
int TakeInputLine(int timeoutMs);
// Ends the process at once with `status`, after writing out the C library's buffered output. No
// destructor runs: for a process that leaves a thread behind which it cannot end otherwise.
[[noreturn]] void EndProcessNow(int status);
