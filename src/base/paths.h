#pragma once

// Names are resolved against two process-wide folders: RootPath (no trailing backslash, "C:" at
// start) and WorkFolder (relative with a trailing backslash, empty, or absolute; '\' at start).
// Nothing is normalised. Buffers hold kPathBufferSize bytes. A path that does not fit is never
// cut (it would name another file): it resolves to an empty text, which opens nothing.
constexpr int kPathBufferSize = 264;

// Null takes the process's current directory. One trailing backslash is removed. A folder too long
// for its buffer is kept as none: names under it resolve to nothing until the next change.
void ChangeRootPath(const char* path);
void CopyRootPath(char* out);
void ChangeWorkFolder(const char* path);
void CopyWorkFolder(char* out);
// The system path for a name: a drive name or another full path (as the system gives the current
// directory) as is; '\name' under RootPath; otherwise under an absolute WorkFolder, or
// RootPath\WorkFolder. False, with `out` empty, when it does not fit.
bool ResolvePath(char* out, const char* name);
// The lower-cased name whose PackNameHash keys a pack entry; false (empty) when it does not fit.
bool PackEntryName(char* out, const char* name);
bool RootRelativePath(char* out, const char* name);
int PathExists(const char* name);
void MakeFolders(const char* path);
// A path on the first CD-ROM drive from C: to Z:; an empty text when there is none.
void CdromPath(char* out, const char* name);
void ReplaceExtension(char* text, const char* ext);
void FileNamePart(char* out, const char* path);
void FolderPart(char* out, const char* path);
