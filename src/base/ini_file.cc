#include "base/ini_file.h"

#include <cstdio>
#include <memory>

#include "base/data_file.h"
#include "base/debug_output.h"
#include "base/file_replacement.h"
#include "base/ini_packer.h"
#include "base/ini_text_parser.h"
#include "base/ini_text_writer.h"
#include "base/ini_value_text.h"
#include "base/mem_block.h"
#include "base/mem_utils.h"
#include "base/packed_ini_header.h"
#include "base/text_utils.h"
#include "platform/env.h"

namespace {

CodecType g_iniSaveCodec = 0;

// The file image carries spare bytes: the parser ends the last line one byte past the text.
constexpr int32_t kImageSpareBytes = 4;

// The bracketed form of a section name: one given with its '[' is used as it is, a bare one is
// put between brackets; both are cut to fit the buffer.
void BracketName(char (&out)[IniFile::kSectionNameSize], const char* section) {
  if (section[0] == '[') {
    TextCopyMax(out, section, IniFile::kSectionNameSize - 1);
    return;
  }
  out[0] = '[';
  // 29 characters, two brackets and the terminator fill the 32 bytes exactly; a longer copy would
  // leave no room for the closing bracket.
  TextCopyMax(out + 1, section, IniFile::kSectionNameSize - 3);
  TextAppend(out, "]");
}

// Bracketing before hashing makes "Environment" and "[Environment]" the same section.
uint32_t SectionHash(const char* section) {
  char bracketed[IniFile::kSectionNameSize];
  BracketName(bracketed, section);
  return IniNameHash(bracketed);
}

template <typename File>
int32_t ReadWhole(File& file, uint8_t* buffer, int32_t size) {
  int32_t total = 0;
  while (total < size) {
    int32_t got = file.Read(buffer + total, size - total);
    if (got <= 0) break;
    total += got;
  }
  return total;
}

}  // namespace

void IniFile::SetIniSaveCodec(CodecType type) { g_iniSaveCodec = type; }

void IniFile::Clear() {
  // Cutting the sentinel's link is enough to empty the list, since the nodes own nothing outside
  // the stack. Any pointer obtained from FindSection, FindKey or FindValue is dead after this.
  sections_.next = nullptr;
  stack_.ReleaseAll();
}

template <typename Node>
Node* IniFile::NewNode() {
  // Stack pieces have no alignment of their own.
  constexpr int32_t kSlack = alignof(Node) - 1;
  // The extra bytes leave room to round the address up. With an alignment of 8 the slack is 7: a
  // piece at 0x1003 becomes 0x100A, and masking the low three bits gives 0x1008, still inside the
  // piece.
  void* piece = stack_.Alloc(static_cast<int32_t>(sizeof(Node)) + kSlack);
  if (piece == nullptr) return nullptr;
  auto address = reinterpret_cast<uintptr_t>(piece);
  address = (address + kSlack) & ~static_cast<uintptr_t>(kSlack);
  return std::construct_at(reinterpret_cast<Node*>(address));
}

// The copy includes the terminator and lives until Clear, so callers may reuse or free their own
// text at once.
char* IniFile::CopyText(const char* text) {
  const int32_t length = TextLength(text);
  auto* copy = static_cast<char*>(stack_.Alloc(length + 1));
  if (copy != nullptr) g_MemCopyBytes(copy, text, length + 1);
  return copy;
}

IniSection* IniFile::FindSection(const char* section) const {
  const uint32_t hash = SectionHash(section);
  for (IniSection* node = sections_.next; node != nullptr; node = node->next) {
    if (node->nameHash == hash) return node;
  }
  return nullptr;
}

IniKey* IniFile::FindKey(const IniSection* section, uint32_t nameHash) {
  for (IniKey* key = section->keys.next; key != nullptr; key = key->next) {
    if (key->nameHash == nameHash) return key;
  }
  return nullptr;
}

// Shared by the getters. A null result means that the section or the key is missing; a key with an
// empty value still gives a non-null text.
const char* IniFile::FindValue(const char* section, const char* key) const {
  const IniSection* node = FindSection(section);
  if (node == nullptr) return nullptr;
  const IniKey* found = FindKey(node, IniNameHash(key));
  return found != nullptr ? found->value : nullptr;
}

int IniFile::HasSection(const char* section) const {
  return FindSection(section) != nullptr ? 1 : 0;
}

void IniFile::ClearSection(const char* section) {
  if (IniSection* node = FindSection(section)) node->keys.next = nullptr;
}

void IniFile::RemoveKey(const char* section, const char* key) {
  IniSection* node = FindSection(section);
  if (node == nullptr) return;
  const uint32_t hash = IniNameHash(key);
  // Starting at the sentinel gives the first key a predecessor too, so it is unlinked in the same
  // way as the others.
  for (IniKey* before = &node->keys; before->next != nullptr; before = before->next) {
    if (before->next->nameHash == hash) {
      before->next = before->next->next;
      return;
    }
  }
}

int IniFile::SetText(const char* section, const char* key, const char* value) {
  char bracketed[kSectionNameSize];
  BracketName(bracketed, section);
  const uint32_t sectionHash = IniNameHash(bracketed);
  const uint32_t keyHash = IniNameHash(key);

  // The bracketed name starts with '[', so FindSection uses it unchanged and arrives at the same
  // hash as sectionHash.
  IniSection* owner = FindSection(bracketed);
  if (owner != nullptr) {
    if (IniKey* existing = FindKey(owner, keyHash)) {
      // The old value is replaced only once the copy exists, so a failed allocation keeps it. This
      // order also allows value to point at the text being replaced.
      char* copy = CopyText(value);
      if (copy == nullptr) return 0;
      existing->value = copy;
      return 1;
    }
  }
  // Everything is taken before anything is linked, so running out of memory changes nothing.
  IniKey* newKey = NewNode<IniKey>();
  if (newKey == nullptr || (newKey->name = CopyText(key)) == nullptr ||
      (newKey->value = CopyText(value)) == nullptr) {
    return 0;
  }
  newKey->nameHash = keyHash;
  // The walk starts at the sentinel, so in an empty ini the sentinel itself is last and its link
  // receives the first section.
  IniSection* last = &sections_;
  while (last->next != nullptr) last = last->next;
  if (owner == nullptr) {
    owner = NewNode<IniSection>();
    // The key made above is not linked yet. If this fails, it merely occupies stack space until
    // Clear and no lookup can find it.
    if (owner == nullptr || (owner->name = CopyText(bracketed)) == nullptr) return 0;
    owner->nameHash = sectionHash;
    last->next = owner;
  }
  // For a section that is new or was emptied by ClearSection, the loop stays on the sentinel and
  // the key becomes the first one.
  IniKey* lastKey = &owner->keys;
  while (lastKey->next != nullptr) lastKey = lastKey->next;
  lastKey->next = newKey;
  return 1;
}

int IniFile::GetText(const char* section, const char* key, char* buffer, int maxChars) const {
  const char* value = FindValue(section, key);
  if (value == nullptr) return 0;
  TextCopyMax(buffer, value, maxChars);
  return 1;
}

int IniFile::GetTextOr(const char* section, const char* key, const char* defaultText, char* buffer,
                       int maxChars) const {
  if (GetText(section, key, buffer, maxChars)) return 1;
  TextCopyMax(buffer, defaultText, maxChars);
  return 0;
}

int IniFile::GetInt(const char* section, const char* key, int32_t defaultValue,
                    int32_t* out) const {
  const char* value = FindValue(section, key);
  *out = value != nullptr ? IniTextToInt(value) : defaultValue;
  return value != nullptr ? 1 : 0;
}

void IniFile::GetIntPair(const char* section, const char* key, int32_t* out1, int32_t* out2) const {
  if (const char* value = FindValue(section, key)) IniTextToIntPair(value, out1, out2);
}

int IniFile::GetFloat(const char* section, const char* key, float defaultValue, float* out) const {
  const char* value = FindValue(section, key);
  *out = value != nullptr ? IniTextToFloat(value) : defaultValue;
  return value != nullptr ? 1 : 0;
}

void IniFile::GetFloatPair(const char* section, const char* key, float* out1, float* out2) const {
  if (const char* value = FindValue(section, key)) IniTextToFloatPair(value, out1, out2);
}

int IniFile::GetInt4(const char* section, const char* key, int32_t out[4]) const {
  const char* value = FindValue(section, key);
  return value != nullptr ? IniTextToInt4(value, out) : 0;
}

int IniFile::GetFloat3(const char* section, const char* key, float out[3]) const {
  const char* value = FindValue(section, key);
  return value != nullptr ? IniTextToFloat3(value, out) : 0;
}

int IniFile::GetFloat4(const char* section, const char* key, float out[4]) const {
  const char* value = FindValue(section, key);
  return value != nullptr ? IniTextToFloat4(value, out) : 0;
}

void IniFile::GetHexBytes(const char* section, const char* key, uint8_t* out, int count) const {
  if (const char* value = FindValue(section, key)) IniTextToHexBytes(value, out, count);
}

void IniFile::GetFlag(const char* section, const char* key, int* out) const {
  // Only the first character counts, and only as a capital: "TRUE" and "T" give 1, while "true"
  // and "1" give 0.
  if (const char* value = FindValue(section, key)) *out = value[0] == 'T' ? 1 : 0;
}

int IniFile::SetInt(const char* section, const char* key, int32_t value) {
  // The longest value, -2147483648, takes 11 characters and a terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return SetText(section, key, text);
}

int IniFile::SetIntPair(const char* section, const char* key, int32_t a, int32_t b) {
  // Two numbers of 11 characters, the comma and the terminator need 24 bytes.
  char text[32];
  std::snprintf(text, sizeof text, "%d,%d", a, b);
  return SetText(section, key, text);
}

int IniFile::SetFloat(const char* section, const char* key, float x) {
  char text[64];  // the largest float takes 46 characters in fixed notation
  std::snprintf(text, sizeof text, "%f", static_cast<double>(x));
  return SetText(section, key, text);
}

int IniFile::SetFloatPair(const char* section, const char* key, float x, float y) {
  char text[128];
  std::snprintf(text, sizeof text, "%f,%f", static_cast<double>(x), static_cast<double>(y));
  return SetText(section, key, text);
}

void IniFile::SetHexBytes(const char* section, const char* key, const uint8_t* bytes, int count) {
  constexpr int kMaxBytes = 255;
  if (count > kMaxBytes) return;
  // Two digits for each of 255 bytes and the terminator make 511 bytes.
  char text[2 * kMaxBytes + 1];
  IniHexBytesToText(bytes, count, text);
  SetText(section, key, text);
}

// To walk all sections, start with an empty text and pass each returned name back in. The position
// is found again by name on every call, so a section that no longer exists ends the walk.
int IniFile::NextSection(const char* section, char* out) const {
  const IniSection* next = sections_.next;
  if (section[0] != '\0') {
    const IniSection* current = FindSection(section);
    next = current != nullptr ? current->next : nullptr;
  }
  if (next == nullptr) return 0;
  // The copy needs no limit because SetText stores section names only after BracketName has cut
  // them to kSectionNameSize.
  TextCopy(out, next->name);
  return 1;
}

// Works like NextSection within one section. Key names are stored uncut, so out must have room for
// the longest one and its terminator.
int IniFile::NextKey(const char* section, const char* key, char* out) const {
  const IniSection* owner = FindSection(section);
  if (owner == nullptr) return 0;
  const IniKey* next = owner->keys.next;
  if (key[0] != '\0') {
    const IniKey* current = FindKey(owner, IniNameHash(key));
    next = current != nullptr ? current->next : nullptr;
  }
  if (next == nullptr) return 0;
  TextCopy(out, next->name);
  return 1;
}

int IniFile::SectionCount() const {
  int count = 0;
  for (const IniSection* node = sections_.next; node != nullptr; node = node->next) ++count;
  return count;
}

int IniFile::Load(const char* path) {
  if (path == nullptr || path[0] == '\0') return 0;
  Clear();
  DataFile file;
  if (!file.Open(path)) {
    DebugPrint("Can't open ini file : %s", path);
    return 0;
  }
  return LoadFrom(file, file.Size(), path);
}

int IniFile::LoadDiskFile(const char* path) {
  if (path == nullptr || path[0] == '\0') return 0;
  Clear();
  std::unique_ptr<PlatformFile> file = CurrentEnv()->OpenRead(path);
  if (file == nullptr) {
    DebugPrint("Can't open ini file : %s", path);
    return 0;
  }
  return LoadFrom(*file, file->Size(), path);
}

template <typename File>
int IniFile::LoadFrom(File& file, int64_t size, const char* path) {
  if (size < 0 || size > INT32_MAX - kImageSpareBytes) return 0;
  const auto wanted = static_cast<int32_t>(size);
  auto* image = static_cast<uint8_t*>(stack_.Alloc(wanted + kImageSpareBytes));
  if (image == nullptr) return 0;
  // A file shorter than its reported size is taken as far as it was read.
  const int32_t length = ReadWhole(file, image, wanted);
  if (length < 4 || LoadLE32(image) != kPackedIniMagic) {
    return ParseText(reinterpret_cast<char*>(image), length);
  }
  IniPacker* packer = CurrentIniPacker();
  if (packer == nullptr) return 0;
  int32_t textLength = 0;
  char* text = packer->Unpack(stack_, image, length, path, &textLength);
  return text != nullptr ? ParseText(text, textLength) : 0;
}

// The text lies in the ini's own stack, so the Clear after a failed parse releases it along with
// the sections read so far. Callers must not touch it afterwards.
int IniFile::ParseText(char* text, int32_t length) {
  if (ParseIniText(*this, text, length)) return 1;
  Clear();
  return 0;
}

int IniFile::Save(const char* path) {
  if (path == nullptr || path[0] == '\0') return 0;
  MemBlock text;
  int32_t length = 0;
  if (!BuildIniText(sections_.next, &text, &length)) return 0;
  // With a codec set but no packer installed, the save fails and writes nothing; it does not fall
  // back to plain text.
  if (g_iniSaveCodec != 0) {
    IniPacker* packer = CurrentIniPacker();
    return packer != nullptr ? packer->Save(path, text.Data(), length, g_iniSaveCodec) : 0;
  }
  // There is no header for plain text, so the head is empty and the whole text goes in as the
  // body.
  return FileReplacement::ReplaceContents(path, nullptr, 0, text.Data(), length);
}
