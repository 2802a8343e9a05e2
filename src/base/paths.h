#pragma once
#include <string>

// Names are resolved against two process-wide folders: RootPath (no trailing backslash, "C:" at
// start) and WorkFolder (relative with a trailing backslash, empty, or absolute; '\' at start).
// Nothing is normalised. Both folders, and the paths resolved under them, are kept whole however
// long they are: whether a path is too long is the system's to say when it is used. Texts are
// GBK, read a character at a time where a separator is looked for (a second byte may be '\').
//
// The fixed-buffer forms fill kPathBufferSize bytes. A text that does not fit is never cut (it
// would name another file): it comes out empty, which opens nothing.
constexpr int kPathBufferSize = 264;

// Null takes the process's current directory. One trailing backslash is removed.
void ChangeRootPath(const char* path);
void CopyRootPath(char* out);
void ChangeWorkFolder(const char* path);
void CopyWorkFolder(char* out);
// The system path for a name: a drive name or another full path (as the system gives the current
// directory) as is; '\name' under RootPath; otherwise under an absolute WorkFolder, or
// RootPath\WorkFolder.
std::string ResolvePath(const char* name);
// The same in a fixed buffer: false, with `out` empty, when it does not fit.
bool ResolvePath(char* out, const char* name);
// The lower-cased name whose PackNameHash keys a pack entry, byte by byte as packs on disk were
// keyed: '\name' without its backslash, otherwise WorkFolder in front.
std::string PackEntryName(const char* name);
// The same in a fixed buffer: false (empty) when it does not fit.
bool PackEntryName(char* out, const char* name);
bool RootRelativePath(char* out, const char* name);
int PathExists(const char* name);
void MakeFolders(const char* path);
// A path on the first CD-ROM drive from C: to Z:; an empty text when there is none.
void CdromPath(char* out, const char* name);
void ReplaceExtension(char* text, const char* ext);
// The text after the last separator and the text before it (the separator is never the second
// byte of a character); paths shorter than 5 bytes leave `out` as it is.
void FileNamePart(char* out, const char* path);
void FolderPart(char* out, const char* path);
