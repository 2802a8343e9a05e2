#pragma once

// True when a name from a package list stays inside the folder it is written to: GBK throughout
// (see IsWholeGbk), not empty, no drive prefix (no colon anywhere), not absolute (no leading '\'
// or '/'), and no parent-folder component. Both '\' and '/' separate components, never as the
// second byte of a character. A component of two or more dots (trailing
// blanks and dots aside, which some systems drop) counts as a parent folder.
bool IsContainedRelativeName(const char* name);
