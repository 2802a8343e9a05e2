#include "base/paths.h"

#include <cstring>

#include "base/debug_output.h"
#include "base/text_utils.h"
#include "platform/env.h"
#include "platform/full_path.h"
#include "platform/gbk_path.h"
#include "platform/marked_path.h"

namespace {

constexpr size_t kMaxPathChars = kPathBufferSize - 1;
std::string g_rootPath = "C:";
std::string g_workFolder = "\\";

bool IsDriveName(const std::string& s) { return s.size() >= 2 && s[1] == ':'; }
bool IsDriveName(const char* s) { return s[0] != '\0' && s[1] == ':'; }

// A backslash at the end that is no character's second byte.
bool EndsInBackslash(const std::string& s) { return EndsInSeparator(s) && s.back() == '\\'; }

// Copies a text into a fixed path buffer; one that does not fit is no text: false, `out` empty.
bool CopyFitting(char* out, const std::string& text) {
  if (text.size() > kMaxPathChars) {
    out[0] = '\0';
    return false;
  }
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace

void ChangeRootPath(const char* path) {
  std::string root;
  if (path != nullptr) {
    root = path;
  } else if (!CurrentEnv()->GetCurrentDir(&root)) {
    root.clear();
  }
  if (EndsInBackslash(root)) root.pop_back();
  g_rootPath = root;
  DebugPrint("RootPath = %s", g_rootPath.c_str());
}

void CopyRootPath(char* out) { CopyFitting(out, g_rootPath); }

void ChangeWorkFolder(const char* path) {
  g_workFolder = path[0] == '\\' ? path + 1 : path;
  if (!g_workFolder.empty() && !EndsInBackslash(g_workFolder)) g_workFolder += '\\';
}

void CopyWorkFolder(char* out) { CopyFitting(out, g_workFolder); }

std::string ResolvePath(const char* name) {
  if (IsDriveName(name) || IsFullPath(name)) return name;
  if (name[0] == '\\') return g_rootPath + name;
  if (IsDriveName(g_workFolder)) return g_workFolder + name;
  return g_rootPath + "\\" + g_workFolder + name;
}

bool ResolvePath(char* out, const char* name) { return CopyFitting(out, ResolvePath(name)); }

std::string PackEntryName(const char* name) {
  std::string entry = name[0] == '\\' ? std::string(name + 1) : g_workFolder + name;
  TextToLower(entry.data());
  return entry;
}

bool PackEntryName(char* out, const char* name) { return CopyFitting(out, PackEntryName(name)); }

bool RootRelativePath(char* out, const char* name) {
  return CopyFitting(out, name[0] == '\\' ? std::string(name) : "\\" + g_workFolder + name);
}

int PathExists(const char* name) {
  return CurrentEnv()->NameExists(ResolvePath(name).c_str()) ? 1 : 0;
}

void MakeFolders(const char* path) {
  if (path == nullptr || path[0] == '\0') return;
  std::string full;
  // The scan starts where a character starts; folders are made at the separators from `first` on.
  size_t scan;
  size_t first = 0;
  if (IsDriveName(path)) {
    if (TextLength(path) < 4) return;
    full = path;
    // Past the drive's own backslash; the first folder's first byte makes no folder.
    scan = 3;
    first = 4;
  } else if (MarkedPartLength(path) > 0) {
    // The folders of the marked part are the system's own and not split: only those after it.
    full = path;
    scan = MarkedPartLength(path);
  } else if (path[0] == '\\') {
    full = g_rootPath + path;
    scan = g_rootPath.size() + 1;
  } else {
    full = g_rootPath + "\\" + path;
    scan = g_rootPath.size() + 1;
  }
  Env* env = CurrentEnv();
  // A '\' that is the second byte of a character separates nothing.
  for (size_t i = scan; i < full.size(); i += GbkCharLength(full, i)) {
    if (full[i] == '\\' && i >= first) env->CreateFolder(full.substr(0, i).c_str());
  }
  env->CreateFolder(full.c_str());
}

void CdromPath(char* out, const char* name) {
  Env* env = CurrentEnv();
  char letter = 'C';
  while (letter <= 'Z' && env->DriveTypeOf(letter) != DriveType::kCdrom) ++letter;
  if (letter > 'Z') {
    out[0] = '\0';
    return;
  }
  const std::string drive = {letter, ':'};
  CopyFitting(out, name[0] == '\\' ? drive + name : drive + "\\" + g_workFolder + name);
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

namespace {

// The last '\' of a path that separates; npos when there is none.
size_t LastBackslash(const std::string& path) {
  size_t last = std::string::npos;
  for (size_t i = 0; i < path.size(); i += GbkCharLength(path, i)) {
    if (path[i] == '\\') last = i;
  }
  return last;
}

}  // namespace

void FileNamePart(char* out, const char* path) {
  if (TextLength(path) < 5) return;
  const size_t slash = LastBackslash(path);
  TextCopy(out, slash != std::string::npos ? path + slash + 1 : path);
}

void FolderPart(char* out, const char* path) {
  if (TextLength(path) < 5) return;
  const size_t slash = LastBackslash(path);
  if (slash == std::string::npos || slash == 0) {
    out[0] = '\0';
    return;
  }
  TextCopyMax(out, path, static_cast<int>(slash));
}
