/*
 * Translates codec names to type numbers and back by searching one table, so a new row serves both
 * directions; names must match exactly, including case.
 */
#include "codec_names.h"

namespace {
struct CodecName {
  const char* name;
  CodecType type;
};
constexpr CodecName kCodecNames[] = {
    {"store", kCodecStore}, {"lha", kCodecLha}, {"lzo", kCodecLzo}, {"zlib", kCodecZlib}};
}  // namespace

bool CodecTypeFromName(const std::string& name, CodecType* type) {
  for (const CodecName& codec : kCodecNames) {
    if (name == codec.name) {
      *type = codec.type;
      return true;
    }
  }
  // The caller's type is left untouched.
  return false;
}

const char* CodecNameOf(CodecType type) {
  for (const CodecName& codec : kCodecNames) {
    if (type == codec.type) return codec.name;
  }
  return "unknown";
}
