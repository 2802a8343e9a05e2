#include "base/paths.h"

#include <cstring>
#include <string>

#include "base/debug_output.h"
#include "base/text_utils.h"
#include "platform/env.h"

namespace {

constexpr int kMaxPathChars = kPathBufferSize - 1;
char g_rootPath[kPathBufferSize] = "C:";
char g_workFolder[kPathBufferSize] = "\\";

bool IsDriveName(const char* s) { return s[0] != '\0' && s[1] == ':'; }

// Joins up to three texts into a path buffer, cutting what does not fit.
void Join(char* out, const char* a, const char* b, const char* c = "", const char* d = "") {
  out[0] = '\0';
  for (const char* part : {a, b, c, d}) {
    int room = kMaxPathChars - TextLength(out);
    if (room <= 0) break;
    TextAppendMax(out, part, room);
  }
}

}  // namespace

void ChangeRootPath(const char* path) {
  if (path != nullptr) {
    TextCopyMax(g_rootPath, path, kMaxPathChars);
  } else {
    std::string current;
    if (!CurrentEnv()->GetCurrentDir(&current)) current.clear();
    TextCopyMax(g_rootPath, current.c_str(), 259);
  }
  int length = TextLength(g_rootPath);
  if (length > 0 && g_rootPath[length - 1] == '\\') g_rootPath[length - 1] = '\0';
  DebugPrint("RootPath = %s", g_rootPath);
}

void CopyRootPath(char* out) { TextCopy(out, g_rootPath); }

void ChangeWorkFolder(const char* path) {
  const char* from = path[0] == '\\' ? path + 1 : path;
  TextCopyMax(g_workFolder, from, kMaxPathChars - 1);
  int length = TextLength(g_workFolder);
  if (length > 0 && g_workFolder[length - 1] != '\\') TextAppend(g_workFolder, "\\");
}

void CopyWorkFolder(char* out) { TextCopy(out, g_workFolder); }

void ResolvePath(char* out, const char* name) {
  if (IsDriveName(name)) {
    Join(out, name, "");
  } else if (name[0] == '\\') {
    Join(out, g_rootPath, name);
  } else if (IsDriveName(g_workFolder)) {
    Join(out, g_workFolder, name);
  } else {
    Join(out, g_rootPath, "\\", g_workFolder, name);
  }
}

void PackEntryName(char* out, const char* name) {
  if (name[0] == '\\') {
    Join(out, name + 1, "");
  } else {
    Join(out, g_workFolder, name);
  }
  TextToLower(out);
}

void RootRelativePath(char* out, const char* name) {
  if (name[0] == '\\') {
    Join(out, name, "");
  } else {
    Join(out, "\\", g_workFolder, name);
  }
}

int PathExists(const char* name) {
  char path[kPathBufferSize];
  ResolvePath(path, name);
  return CurrentEnv()->NameExists(path) ? 1 : 0;
}

void MakeFolders(const char* path) {
  if (path == nullptr || path[0] == '\0') return;
  char full[kPathBufferSize];
  int scan;
  if (IsDriveName(path)) {
    if (TextLength(path) < 4) return;
    Join(full, path, "");
    scan = 4;
  } else if (path[0] == '\\') {
    Join(full, g_rootPath, path);
    scan = TextLength(g_rootPath) + 1;
  } else {
    Join(full, g_rootPath, "\\", path);
    scan = TextLength(g_rootPath) + 1;
  }
  Env* env = CurrentEnv();
  for (int i = scan; i < kPathBufferSize && full[i] != '\0'; ++i) {
    if (full[i] != '\\') continue;
    full[i] = '\0';
    env->CreateFolder(full);
    full[i] = '\\';
  }
  env->CreateFolder(full);
}

void CdromPath(char* out, const char* name) {
  Env* env = CurrentEnv();
  char letter = 'C';
  while (letter <= 'Z' && env->DriveTypeOf(letter) != DriveType::kCdrom) ++letter;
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

void ReplaceExtension(char* text, const char* ext) {
  char* dot = std::strchr(text, '.');
  if (dot != nullptr) {
    TextCopy(dot + 1, ext);
  } else {
    TextAppend(text, ".");
    TextAppend(text, ext);
  }
}

void FileNamePart(char* out, const char* path) {
  if (TextLength(path) < 5) return;
  const char* slash = std::strrchr(path, '\\');
  TextCopy(out, slash != nullptr ? slash + 1 : path);
}

void FolderPart(char* out, const char* path) {
  if (TextLength(path) < 5) return;
  const char* slash = std::strrchr(path, '\\');
  if (slash == nullptr || slash == path) {
    out[0] = '\0';
    return;
  }
  TextCopyMax(out, path, static_cast<int>(slash - path));
}
