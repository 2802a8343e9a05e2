#pragma once
#include <cstdint>

#include "base/codec_type.h"
#include "base/ini_section.h"
#include "base/mem_stack.h"

// An ini file in memory: an ordered list of sections, each an ordered list of key/value texts.
// Every node and text lives in one MemStack, released all at once by Clear. Sections and keys are
// found by IniNameHash alone, so two names with the same hash are the same section or key; order
// is the order of first creation. Texts are stored and written as the bytes that came in.
//
// A section is named either bare ("Environment", at most 29 characters, bracketed before
// hashing) or with its '[' ("[Environment]", at most 31 characters, used unchanged); longer names
// are cut. Results: 1 for success or found, 0 for failure or missing, unless said otherwise.
class IniFile {
 public:
  // Bracketed section names, terminator included.
  static constexpr int kSectionNameSize = 32;

  IniFile() = default;
  ~IniFile() { Clear(); }
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  // Replaces the contents with a plain or compressed ("PACK") ini file read through DataFile.
  // 0 for an empty path, a file that cannot be opened or unpacked, or when memory runs out; the
  // ini is then empty.
  int Load(const char* path);
  // The same for a file on the disk alone, by a path as the system takes it (a full path names
  // it whatever the current directory): the file source, the packs and the base library's
  // folders take no part.
  int LoadDiskFile(const char* path);
  // Writes the ini as text (sections, keys, an empty line after each section, CR LF endings), or
  // compressed while a save codec is set. Always on the disk; the old file is replaced in one step.
  int Save(const char* path);
  void Clear();

  int HasSection(const char* section) const;
  // Empties the key list; the section stays and is still saved.
  void ClearSection(const char* section);
  void RemoveKey(const char* section, const char* key);
  // Creates the section and the key at the end of their lists when missing, else replaces the
  // value. 0 only when memory runs out.
  int SetText(const char* section, const char* key, const char* value);

  // Found: copies at most maxChars characters and a terminator (maxChars + 1 bytes), 1.
  // Missing: buffer untouched, 0.
  int GetText(const char* section, const char* key, char* buffer, int maxChars) const;
  // As GetText; a missing key copies the default text the same way and answers 0.
  int GetTextOr(const char* section, const char* key, const char* defaultText, char* buffer,
                int maxChars) const;
  // Found: out = the value as decimal text (atoi rules), 1. Missing: out = default, 0.
  int GetInt(const char* section, const char* key, int32_t defaultValue, int32_t* out) const;
  // Found: the numbers before and after the first ','. Missing: outputs untouched.
  void GetIntPair(const char* section, const char* key, int32_t* out1, int32_t* out2) const;
  int GetFloat(const char* section, const char* key, float defaultValue, float* out) const;
  void GetFloatPair(const char* section, const char* key, float* out1, float* out2) const;
  // The sscanf count of "%d,%d,%d,%d" (and the float forms); 0 when missing.
  int GetInt4(const char* section, const char* key, int32_t out[4]) const;
  int GetFloat3(const char* section, const char* key, float out[3]) const;
  int GetFloat4(const char* section, const char* key, float out[4]) const;
  // Only a value of exactly 2 * count capital hex digits is read; otherwise out is untouched.
  void GetHexBytes(const char* section, const char* key, uint8_t* out, int count) const;
  // Found: 1 when the value starts with 'T', else 0. Missing: untouched.
  void GetFlag(const char* section, const char* key, int* out) const;

  int SetInt(const char* section, const char* key, int32_t value);
  int SetIntPair(const char* section, const char* key, int32_t a, int32_t b);
  // Six decimals, as "%f".
  int SetFloat(const char* section, const char* key, float x);
  int SetFloatPair(const char* section, const char* key, float x, float y);
  // At most 255 bytes, as capital hex digits ("0AFF"); more does nothing.
  void SetHexBytes(const char* section, const char* key, const uint8_t* bytes, int count);

  // An empty section text gives the first section's bracketed name; otherwise the name of the
  // section after the given one. 0 when there is none. out holds kSectionNameSize bytes.
  int NextSection(const char* section, char* out) const;
  // An empty key text gives the section's first key; otherwise the key after the given one.
  int NextKey(const char* section, const char* key, char* out) const;
  int SectionCount() const;

  // The codec type of compressed saves for the whole process; 0 (the start value) saves plain
  // text. Compressed files need the codecs' IniPacker installed.
  static void SetIniSaveCodec(CodecType type);

 private:
  IniSection* FindSection(const char* section) const;
  const char* FindValue(const char* section, const char* key) const;
  static IniKey* FindKey(const IniSection* section, uint32_t nameHash);
  // An aligned node from the stack, or null.
  template <typename Node>
  Node* NewNode();
  char* CopyText(const char* text);
  int ParseText(char* text, int32_t length);
  // Reads a whole opened file into the stack and parses it, unpacking a compressed one.
  template <typename File>
  int LoadFrom(File& file, int64_t size, const char* path);

  IniSection sections_;  // sentinel: its next link is the first section
  MemStack stack_;
};
