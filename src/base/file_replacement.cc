#include "base/file_replacement.h"

#include <zlib.h>

#include <cstdio>

#include "base/paths.h"
#include "platform/gbk_path.h"

namespace {

// Names up to this many bytes keep their own name before the suffix: far below the 255 bytes (or
// characters) of one name that the systems allow, a GBK character taking up to three bytes in
// the UTF-8 of a POSIX system.
constexpr size_t kLongestOwnName = 64;

}  // namespace

std::string FileReplacement::TemporaryPathFor(const std::string& target, const char* suffix) {
  const size_t separator = LastSeparator(target);
  const size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  const size_t nameLength = target.size() - nameStart;
  if (nameLength <= kLongestOwnName) return target + suffix;
  const auto crc = static_cast<unsigned>(
      ::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(target.data() + nameStart),
              static_cast<uInt>(nameLength)));
  char shortName[16];
  std::snprintf(shortName, sizeof shortName, "~%08X", crc);
  return target.substr(0, nameStart) + shortName + suffix;
}

FileReplacement::FileReplacement(Env* env) : env_(env) {}

int FileReplacement::ReplaceContents(const char* name, const uint8_t* head, int32_t headLength,
                                     const uint8_t* body, int32_t bodyLength) {
  FileReplacement replacement;
  if (!replacement.Create(ResolvePath(name).c_str())) return 0;
  const bool written = (headLength <= 0 || replacement.Write(head, headLength)) &&
                       (bodyLength <= 0 || replacement.Write(body, bodyLength));
  return written && replacement.Commit() ? 1 : 0;
}

bool FileReplacement::Create(const char* target, const char* suffix) {
  Discard();
  if (target == nullptr || target[0] == '\0' || suffix == nullptr || suffix[0] == '\0')
    return false;
  target_ = target;
  temporary_ = TemporaryPathFor(target_, suffix);
  // From here on the temporary name is ours to delete, even when the file could not be opened.
  pending_ = true;
  env_->SetNormalAttributes(temporary_.c_str());
  file_ = env_->Create(temporary_.c_str());
  if (file_ != nullptr) return true;
  Discard();
  return false;
}

bool FileReplacement::Write(const void* bytes, int32_t n) {
  if (file_ == nullptr || n < 0 || file_->Write(bytes, n) != n) {
    writeFailed_ = true;
    return false;
  }
  return true;
}

bool FileReplacement::Commit() {
  if (!pending_ || file_ == nullptr) return false;
  const bool durable = !writeFailed_ && file_->Flush();
  // Closed before the rename: some systems refuse to rename an open file.
  file_.reset();
  if (durable) {
    // Some systems refuse to replace a read-only file; a missing target is no failure here.
    env_->SetNormalAttributes(target_.c_str());
    if (env_->RenameReplace(temporary_.c_str(), target_.c_str())) {
      pending_ = false;
      return true;
    }
  }
  Discard();
  return false;
}

void FileReplacement::Discard() {
  file_.reset();
  writeFailed_ = false;
  if (!pending_) return;
  env_->RemoveFile(temporary_.c_str());
  pending_ = false;
}
