/*
 * Turns names into disk paths and pack entry names, using two process-wide settings, the root path
 * and the work folder. ChangeRootPath stores the root without a closing backslash and
 * ChangeWorkFolder stores the folder with one, so the other functions can join the parts directly.
 * Join refuses a result that does not fit, and the two flags stop names from being resolved under
 * a setting that did not fit. The settings are plain globals with no lock, and output buffers for
 * joined paths need kPathBufferSize bytes.
 */
#include "base/paths.h"

#include <cstring>
#include <string>

#include "base/debug_output.h"
#include "base/text_utils.h"
#include "platform/env.h"
#include "platform/full_path.h"
#include "platform/marked_path.h"

namespace {

constexpr int kMaxPathChars = kPathBufferSize - 1;
char g_rootPath[kPathBufferSize] = "C:";
char g_workFolder[kPathBufferSize] = "\\";
// Set while the root path or the work folder given last did not fit its buffer: a name resolved
// under a cut folder would be some other file, so nothing is resolved under it.
bool g_rootTooLong = false;
bool g_workTooLong = false;

// The test for an empty text keeps s[1] inside the text.
bool IsDriveName(const char* s) { return s[0] != '\0' && s[1] == ':'; }

// Joins up to four texts into a path buffer. A path that does not fit is no path: false, with
// the buffer empty.
bool Join(char* out, const char* a, const char* b, const char* c = "", const char* d = "") {
  // The full length is known before anything is written, so a path is never cut short. out must
  // not be one of the parts, as it is emptied before they are appended.
  int length = 0;
  for (const char* part : {a, b, c, d}) length += TextLength(part);
  out[0] = '\0';
  if (length > kMaxPathChars) return false;
  for (const char* part : {a, b, c, d}) TextAppend(out, part);
  return true;
}

}  // namespace

void ChangeRootPath(const char* path) {
  // Declared outside the branch because path may point into it until the copy below is done.
  std::string current;
  if (path == nullptr) {
    if (!CurrentEnv()->GetCurrentDir(&current)) current.clear();
    path = current.c_str();
  }
  g_rootTooLong = TextLength(path) > kMaxPathChars;
  TextCopyMax(g_rootPath, g_rootTooLong ? "" : path, kMaxPathChars);
  int length = TextLength(g_rootPath);
  // "C:\" becomes "C:", so that adding "\a.ini" gives a single separator.
  if (length > 0 && g_rootPath[length - 1] == '\\') g_rootPath[length - 1] = '\0';
  DebugPrint("RootPath = %s", g_rootPath);
}

void CopyRootPath(char* out) { TextCopy(out, g_rootPath); }

void ChangeWorkFolder(const char* path) {
  const char* from = path[0] == '\\' ? path + 1 : path;
  // One character less than the buffer could hold, leaving room for the backslash appended below.
  g_workTooLong = TextLength(from) > kMaxPathChars - 1;
  TextCopyMax(g_workFolder, g_workTooLong ? "" : from, kMaxPathChars - 1);
  int length = TextLength(g_workFolder);
  if (length > 0 && g_workFolder[length - 1] != '\\') TextAppend(g_workFolder, "\\");
}

void CopyWorkFolder(char* out) { TextCopy(out, g_workFolder); }

// A drive name or full path is taken as it is, a leading backslash means under the root, and any
// other name goes under the work folder, which is itself under the root unless it names a drive.
// With root "C:\game" and work folder "data\", "a.ini" gives "C:\game\data\a.ini" and "\a.ini"
// gives "C:\game\a.ini".
bool ResolvePath(char* out, const char* name) {
  if (IsDriveName(name) || IsFullPath(name)) return Join(out, name, "");
  const bool underRoot = name[0] == '\\' || !IsDriveName(g_workFolder);
  // A flag counts only when its setting would be part of the path: "\a.ini" still resolves while
  // just the work folder is too long.
  if ((underRoot && g_rootTooLong) || (name[0] != '\\' && g_workTooLong)) {
    out[0] = '\0';
    return false;
  }
  if (name[0] == '\\') return Join(out, g_rootPath, name);
  if (IsDriveName(g_workFolder)) return Join(out, g_workFolder, name);
  return Join(out, g_rootPath, "\\", g_workFolder, name);
}

// The root plays no part here: "\Data\A.ini" becomes "data\a.ini". When the name does not fit, out
// is empty.
bool PackEntryName(char* out, const char* name) {
  bool fits = true;
  if (name[0] == '\\') {
    fits = Join(out, name + 1, "");
  } else {
    fits = !g_workTooLong && Join(out, g_workFolder, name);
    if (!fits) out[0] = '\0';
  }
  TextToLower(out);
  return fits;
}

bool RootRelativePath(char* out, const char* name) {
  if (name[0] == '\\') return Join(out, name, "");
  if (g_workTooLong) {
    out[0] = '\0';
    return false;
  }
  return Join(out, "\\", g_workFolder, name);
}

int PathExists(const char* name) {
  char path[kPathBufferSize];
  ResolvePath(path, name);
  return CurrentEnv()->NameExists(path) ? 1 : 0;
}

// Creates parents before children by ending the path at each backslash in turn. With root "C:\x",
// "\a\b" creates "C:\x\a" and then "C:\x\a\b". The last part becomes a folder too, so a file name
// must not be passed. Relative paths go under the root, not the work folder.
void MakeFolders(const char* path) {
  if (path == nullptr || path[0] == '\0') return;
  char full[kPathBufferSize];
  int scan;
  if (IsDriveName(path)) {
    if (TextLength(path) < 4) return;
    Join(full, path, "");
    // Starts behind the drive, its backslash and the first character of the first folder, so the
    // drive itself is never created.
    scan = 4;
  } else if (MarkedPartLength(path) > 0) {
    // The folders of the marked part are the system's own and not split: only those after it.
    if (!Join(full, path, "")) return;
    scan = static_cast<int>(MarkedPartLength(path));
  } else if (path[0] == '\\') {
    Join(full, g_rootPath, path);
    // Skips the root and the separator behind it, so the loop does not create the root itself.
    scan = TextLength(g_rootPath) + 1;
  } else {
    Join(full, g_rootPath, "\\", path);
    scan = TextLength(g_rootPath) + 1;
  }
  Env* env = CurrentEnv();
  for (int i = scan; i < kPathBufferSize && full[i] != '\0'; ++i) {
    if (full[i] != '\\') continue;
    full[i] = '\0';
    // The result is not looked at, so the walk goes on whether or not this folder could be
    // created.
    env->CreateFolder(full);
    full[i] = '\\';
  }
  env->CreateFolder(full);
}

void CdromPath(char* out, const char* name) {
  Env* env = CurrentEnv();
  char letter = 'C';
  while (letter <= 'Z' && env->DriveTypeOf(letter) != DriveType::kCdrom) ++letter;
  // Past 'Z' no drive from C on was a CD-ROM; otherwise the first one found is used.
  if (letter > 'Z') {
    out[0] = '\0';
    return;
  }
  const char drive[3] = {letter, ':', '\0'};
  if (name[0] == '\\') {
    Join(out, drive, name);
  } else {
    Join(out, drive, "\\", g_workFolder, name);
  }
}

// ext comes without its dot, and text needs room for the result: "save" with "ini" becomes
// "save.ini".
void ReplaceExtension(char* text, const char* ext) {
  char* dot = std::strchr(text, '.');
  if (dot != nullptr) {
    TextCopy(dot + 1, ext);
  } else {
    TextAppend(text, ".");
    TextAppend(text, ext);
  }
}

// "C:\data\a.ini" gives "a.ini". A path under five characters leaves out untouched, so the caller
// must set it beforehand.
void FileNamePart(char* out, const char* path) {
  if (TextLength(path) < 5) return;
  const char* slash = std::strrchr(path, '\\');
  TextCopy(out, slash != nullptr ? slash + 1 : path);
}

void FolderPart(char* out, const char* path) {
  if (TextLength(path) < 5) return;
  const char* slash = std::strrchr(path, '\\');
  // A name without a folder, or one directly behind a leading backslash, gives an empty text.
  if (slash == nullptr || slash == path) {
    out[0] = '\0';
    return;
  }
  // The backslash itself is left out: "C:\data\a.ini" gives "C:\data".
  TextCopyMax(out, path, static_cast<int>(slash - path));
}
