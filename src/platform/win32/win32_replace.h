#pragma once
#include <windows.h>

#include <string>

// Moves `from` into the place of `to` (MoveFileExW, replacing and written through). Another
// process that holds one of the files open for a moment (a virus scanner, the game's launcher)
// makes the move fail with a sharing or access violation: it is tried again a few times, with
// `sleep` waiting a growing pause between the tries. False when every try failed; `from` is then
// where it was.
bool ReplaceWithRetries(const std::wstring& from, const std::wstring& to, void (*sleep)(DWORD));

// How long the tries go on at most, in milliseconds of pauses.
constexpr DWORD kReplaceRetryBudgetMs = 1550;
