#pragma once

// Names are resolved against two process-wide folders: RootPath (no trailing backslash, "C:" at
// start) and WorkFolder (relative with a trailing backslash, empty, or absolute; '\' at start).
// Nothing is normalised. Buffers hold kPathBufferSize bytes; longer texts are cut to fit.
constexpr int kPathBufferSize = 264;

// Null takes the process's current directory. One trailing backslash is removed.
void ChangeRootPath(const char* path);
void CopyRootPath(char* out);
void ChangeWorkFolder(const char* path);
void CopyWorkFolder(char* out);
// The system path for a name: a drive name as is; '\name' under RootPath; otherwise under an
// absolute WorkFolder, or RootPath\WorkFolder.
void ResolvePath(char* out, const char* name);
// The lower-cased name whose PackNameHash keys a pack entry.
void PackEntryName(char* out, const char* name);
void RootRelativePath(char* out, const char* name);
int PathExists(const char* name);
void MakeFolders(const char* path);
// A path on the first CD-ROM drive from C: to Z:; an empty text when there is none.
void CdromPath(char* out, const char* name);
void ReplaceExtension(char* text, const char* ext);
void FileNamePart(char* out, const char* path);
void FolderPart(char* out, const char* path);
