/*
 * Turns the text of an update manifest into indexed lists of root files and entries, and writes
 * those lists back as text. Reading walks the lines in order: format line, version line, then
 * records, each parsed into a Record and handed to the same AddRootRecord or AddEntryRecord that
 * the public add methods use, so both routes obey one set of checks. The add methods check the
 * length limit first, using a running byte count of the record lines. The two maps hold positions
 * in the lists, so lists, maps and count have to change together. Root files must be added before
 * the first entry.
 */
#include "update/update_manifest.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string_view>

#include "pack/pack_entry_key.h"
#include "update/folder_name.h"
#include "update/relative_name.h"

namespace {

using ReadResult = UpdateManifest::ReadResult;

// The trailing blank belongs to the word, so the digits start right after it. With "1" and CR LF
// this line takes 17 + 1 + 2 = 20 bytes; a version line with a ten-digit number takes 8 + 10 + 2 =
// 20.
constexpr std::string_view kFormatWord = "MendwellManifest ";
constexpr std::string_view kVersionWord = "Version ";
// The longest format and version lines together, kept free by the writer.
constexpr size_t kHeaderReserve = 40;

// Decimal digits without a leading zero (but for "0") and at most `maxDigits` of them.
bool ParseDecimal(std::string_view text, size_t maxDigits, uint64_t* value) {
  // One spelling per number: "7" passes, "07" and "" do not. The callers allow at most 10 digits,
  // so the sum below cannot overflow 64 bits.
  if (text.empty() || text.size() > maxDigits || (text[0] == '0' && text.size() > 1)) return false;
  *value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    *value = *value * 10 + static_cast<uint64_t>(c - '0');
  }
  return true;
}

// Accepts letters of one case only and gives -1 for anything else, so a key or digest also has
// just one accepted spelling.
int HexValue(char c, bool upper) {
  if (c >= '0' && c <= '9') return c - '0';
  const char a = upper ? 'A' : 'a';
  if (c >= a && c <= a + 5) return c - a + 10;
  return -1;
}

bool ParseKey(std::string_view text, uint32_t* key) {
  if (text.size() != 8) return false;
  *key = 0;
  for (const char c : text) {
    const int digit = HexValue(c, true);
    if (digit < 0) return false;
    *key = *key << 4 | static_cast<uint32_t>(digit);
  }
  return true;
}

// On failure the digest may already be partly overwritten; the caller must then drop it.
bool ParseDigest(std::string_view text, UpdateManifest::Digest* digest) {
  if (text.size() != 2 * digest->size()) return false;
  for (size_t i = 0; i < digest->size(); ++i) {
    const int high = HexValue(text[2 * i], false);
    const int low = HexValue(text[2 * i + 1], false);
    if (high < 0 || low < 0) return false;
    (*digest)[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return true;
}

bool ParseSize(std::string_view text, uint32_t* size) {
  uint64_t value = 0;
  // The limit 0x3FFFFFF is 67108863, eight digits long. Eight digits alone would still let
  // 99999999 through, hence the second test.
  if (!ParseDecimal(text, 8, &value) || value > UpdateManifest::kMaxSize) return false;
  *size = static_cast<uint32_t>(value);
  return true;
}

// Cuts the next field, up to a blank, off the front of `rest`; false when none is there.
bool NextField(std::string_view* rest, std::string_view* field) {
  const size_t blank = rest->find(' ');
  // Both outputs stay untouched here; ParseRecord relies on that to take the remainder as the last
  // field. Two blanks in a row give an empty field, which the parsers of the fixed fields refuse.
  if (blank == std::string_view::npos) return false;
  *field = rest->substr(0, blank);
  rest->remove_prefix(blank + 1);
  return true;
}

bool HasControlByte(const std::string& name) {
  for (const char c : name) {
    // The cast matters where char is signed: the bytes of a GBK character from 0x80 up would be
    // negative and count as control bytes.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// Root names are relative and '\' separated, without empty or "." components.
bool IsGoodRootName(const std::string& name) {
  if (name.empty() || name.size() > UpdateManifest::kMaxRootNameBytes || HasControlByte(name) ||
      name.find('/') != std::string::npos || !IsContainedRelativeName(name.c_str()))
    return false;
  std::string joined;
  // Rejoining the components with single backslashes must give the very same text, so a name that
  // splits into the same parts but is spelled differently is refused rather than tidied.
  for (const std::string& part : Components(name)) joined += (joined.empty() ? "" : "\\") + part;
  return joined == name;
}

bool IsGoodEntryName(const std::string& name) {
  return !name.empty() && name.size() <= UpdateManifest::kMaxEntryNameBytes &&
         !HasControlByte(name);
}

// The form under which root names are indexed and looked up. Adding and finding must both go
// through it, or names differing only in letter case would count as two files.
std::string FoldedName(const std::string& name) {
  std::string folded;
  for (const std::string& part : FoldedComponents(name)) folded += part + "\\";
  return folded;
}

std::string DigestText(const UpdateManifest::Digest& digest) {
  return Sha256::HexText(digest.data());
}

// The longest line is 2 + 8 + 1 + 64 + 1 + 1022 = 1098 bytes before CR LF, within the reader's
// limit of 1100. Raising the name or size limit means checking this sum again.
std::string RootLine(const UpdateManifest::RootFile& file) {
  return "R " + std::to_string(file.size) + " " + DigestText(file.sha256) + " " + file.name +
         "\r\n";
}

std::string EntryLine(const UpdateManifest::Entry& entry) {
  char key[16];
  std::snprintf(key, sizeof key, "%08X", entry.key);
  // Without a name no blank follows the digest, because the reader takes a blank there as the
  // promise of a name.
  return std::string("E ") + key + " " + std::to_string(entry.size) + " " +
         DigestText(entry.sha256) + (entry.name.empty() ? "" : " " + entry.name) + "\r\n";
}

// One parsed line before its contents are checked: the key stays 0 for a root file, and an empty
// name stands for an unnamed entry.
struct Record {
  bool entry = false;
  uint32_t key = 0;
  uint32_t size = 0;
  UpdateManifest::Digest digest{};
  std::string name;
};

// "R SIZE SHA256 NAME" or "E KEY SIZE SHA256[ NAME]": the fixed fields, one blank after each but
// the last, and the name as the rest of the line.
ReadResult ParseRecord(std::string_view line, Record* record) {
  std::string_view rest = line;
  std::string_view field;
  if (!NextField(&rest, &field) || (field != "R" && field != "E")) return ReadResult::kBadRecord;
  record->entry = field == "E";
  if (record->entry) {
    if (!NextField(&rest, &field)) return ReadResult::kBadRecord;
    if (!ParseKey(field, &record->key)) return ReadResult::kBadKey;
  }
  if (!NextField(&rest, &field)) return ReadResult::kBadRecord;
  if (!ParseSize(field, &record->size)) return ReadResult::kBadSize;
  // The name itself may hold blanks, so only the first blank after the digest separates. In "E
  // 0000ABCD 5 DIGEST" no blank is left after the size, so the digest is the whole rest.
  const bool named = NextField(&rest, &field);
  if (!named) {
    // Only an entry may end with its digest.
    if (!record->entry) return ReadResult::kBadRecord;
    field = rest;
    rest = {};
  }
  if (!ParseDigest(field, &record->digest)) return ReadResult::kBadHash;
  // A blank after the digest promises a name.
  if (named && rest.empty()) return ReadResult::kBadName;
  record->name = std::string(rest);
  return ReadResult::kOk;
}

ReadResult ParseFormatLine(std::string_view line) {
  // A line shorter than the word simply compares unequal. Past this test the line is at least as
  // long as the word, so the next substr cannot throw.
  if (line.substr(0, kFormatWord.size()) != kFormatWord) return ReadResult::kBadFormatLine;
  uint64_t format = 0;
  if (!ParseDecimal(line.substr(kFormatWord.size()), 9, &format)) return ReadResult::kBadFormatLine;
  // A well-formed other number, such as 2, is told apart from a line that is no manifest header at
  // all.
  return format == UpdateManifest::kFormatVersion ? ReadResult::kOk
                                                  : ReadResult::kUnknownFormatVersion;
}

}  // namespace

const char* UpdateManifest::Describe(ReadResult result) {
  switch (result) {
    case ReadResult::kOk:
      return "read";
    case ReadResult::kTooLarge:
      return "longer than a manifest may be";
    case ReadResult::kBadLineEnd:
      return "a line does not end in CR LF";
    case ReadResult::kLineTooLong:
      return "a line is too long";
    case ReadResult::kBadFormatLine:
      return "not a manifest (no \"MendwellManifest 1\" first)";
    case ReadResult::kUnknownFormatVersion:
      return "a manifest of a format version this program does not know";
    case ReadResult::kBadVersionLine:
      return "no \"Version N\" line after the first";
    case ReadResult::kBadRecord:
      return "not a record (\"R SIZE SHA256 NAME\" first, then \"E KEY SIZE SHA256 [NAME]\")";
    case ReadResult::kBadSize:
      return "a bad size";
    case ReadResult::kBadHash:
      return "a bad SHA-256 (64 lowercase hex digits)";
    case ReadResult::kBadKey:
      return "a bad key (8 uppercase hex digits)";
    case ReadResult::kBadName:
      return "a bad name";
    case ReadResult::kKeyMismatch:
      return "an entry name whose key is another";
    case ReadResult::kDuplicateName:
      return "a root file named twice";
    case ReadResult::kDuplicateKey:
      return "an entry key given twice";
  }
  // Reached only by a value outside the enumeration. With no default label, a compiler can warn
  // when a new result lacks its text.
  return "unknown";
}

uint32_t UpdateManifest::KeyOfName(const std::string& name) { return PackKeyOfName(name.c_str()); }

void UpdateManifest::Clear() {
  version_ = 0;
  rootFiles_.clear();
  entries_.clear();
  rootIndex_.clear();
  entryIndex_.clear();
  recordBytes_ = 0;
}

bool UpdateManifest::SetVersion(int32_t version) {
  // A refused number leaves the earlier version in place. Until a call succeeds the version is 0,
  // which Read does not accept, so set it before using Text.
  if (version < 1) return false;
  version_ = version;
  return true;
}

ReadResult UpdateManifest::AddRootRecord(const std::string& name, uint32_t size,
                                         const Digest& sha256) {
  // Text writes all root files before the entries; refusing a late root file keeps that the order
  // of adding too.
  if (!entries_.empty()) return ReadResult::kBadRecord;
  if (!IsGoodRootName(name)) return ReadResult::kBadName;
  if (size > kMaxSize) return ReadResult::kBadSize;
  const std::string folded = FoldedName(name);
  if (rootIndex_.count(folded) != 0) return ReadResult::kDuplicateName;
  RootFile file{name, size, sha256};
  recordBytes_ += RootLine(file).size();
  // The index is taken before push_back, so it is the position the new file is about to get.
  rootIndex_.emplace(folded, rootFiles_.size());
  rootFiles_.push_back(std::move(file));
  return ReadResult::kOk;
}

ReadResult UpdateManifest::AddEntryRecord(uint32_t key, const std::string& name, uint32_t size,
                                          const Digest& sha256) {
  if (!name.empty() && !IsGoodEntryName(name)) return ReadResult::kBadName;
  // A name must hash to the key given with it; an unnamed entry's key is taken as it stands.
  if (!name.empty() && KeyOfName(name) != key) return ReadResult::kKeyMismatch;
  if (size > kMaxSize) return ReadResult::kBadSize;
  // Duplicates are judged by key alone, so a named and an unnamed entry with one key collide.
  if (entryIndex_.count(key) != 0) return ReadResult::kDuplicateKey;
  Entry entry{key, name, size, sha256};
  recordBytes_ += EntryLine(entry).size();
  entryIndex_.emplace(key, entries_.size());
  entries_.push_back(std::move(entry));
  return ReadResult::kOk;
}

// The writer keeps its text short enough for the reader, whatever version it is given later.
bool UpdateManifest::AddRootFile(const std::string& name, uint32_t size, const Digest& sha256) {
  return kHeaderReserve + recordBytes_ + RootLine({name, size, sha256}).size() <= kMaxTextBytes &&
         AddRootRecord(name, size, sha256) == ReadResult::kOk;
}

bool UpdateManifest::AddEntry(uint32_t key, const std::string& name, uint32_t size,
                              const Digest& sha256) {
  return kHeaderReserve + recordBytes_ + EntryLine({key, name, size, sha256}).size() <=
             kMaxTextBytes &&
         AddEntryRecord(key, name, size, sha256) == ReadResult::kOk;
}

const UpdateManifest::RootFile* UpdateManifest::FindRootFile(const std::string& name) const {
  const auto found = rootIndex_.find(FoldedName(name));
  // The pointer leads into the vector: a later add may move the elements, and Read clears them, so
  // don't keep it across either.
  return found == rootIndex_.end() ? nullptr : &rootFiles_[found->second];
}

const UpdateManifest::Entry* UpdateManifest::FindEntry(uint32_t key) const {
  const auto found = entryIndex_.find(key);
  return found == entryIndex_.end() ? nullptr : &entries_[found->second];
}

std::string UpdateManifest::Text() const {
  std::string text;
  text.reserve(kHeaderReserve + recordBytes_);
  text += std::string(kFormatWord) + std::to_string(kFormatVersion) + "\r\n";
  text += std::string(kVersionWord) + std::to_string(version_) + "\r\n";
  for (const RootFile& file : rootFiles_) text += RootLine(file);
  for (const Entry& entry : entries_) text += EntryLine(entry);
  return text;
}

ReadResult UpdateManifest::Read(const char* text, size_t size, size_t* failedLine) {
  Clear();
  if (size > kMaxTextBytes) {
    if (failedLine != nullptr) *failedLine = 0;
    return ReadResult::kTooLarge;
  }
  const std::string_view all(text, size);
  size_t lineNumber = 0;
  ReadResult result = ReadResult::kOk;
  size_t at = 0;
  while (result == ReadResult::kOk && at < all.size()) {
    ++lineNumber;
    // Stops at either byte, so a lone LF ends the search and is then refused below. Without a line
    // end, npos is cut down to the end of the text.
    const size_t end = std::min(all.find_first_of("\r\n", at), all.size());
    if (end - at > kMaxLineBytes) {
      result = ReadResult::kLineTooLong;
      break;
    }
    // The bound is tested first so that neither index runs past the text. A last line without its
    // line end, or with only CR, fails here.
    if (end + 1 >= all.size() || all[end] != '\r' || all[end + 1] != '\n') {
      result = ReadResult::kBadLineEnd;
      break;
    }
    const std::string_view line = all.substr(at, end - at);
    at = end + 2;
    if (lineNumber == 1) {
      result = ParseFormatLine(line);
    } else if (lineNumber == 2) {
      uint64_t version = 0;
      // Ten digits are needed for 2147483647 but also allow 9999999999, so the range is tested
      // before the cast to 32 bits.
      if (line.substr(0, kVersionWord.size()) != kVersionWord ||
          !ParseDecimal(line.substr(kVersionWord.size()), 10, &version) || version < 1 ||
          version > INT32_MAX) {
        result = ReadResult::kBadVersionLine;
      } else {
        version_ = static_cast<int32_t>(version);
      }
    } else {
      Record record;
      result = ParseRecord(line, &record);
      if (result != ReadResult::kOk) break;
      // These bypass the length test of the public add methods, since the whole text was measured
      // at the start, but still count the bytes, so adding after a read stays within the limit.
      result = record.entry ? AddEntryRecord(record.key, record.name, record.size, record.digest)
                            : AddRootRecord(record.name, record.size, record.digest);
    }
  }
  if (result == ReadResult::kOk && lineNumber < 2) {
    result = lineNumber == 0 ? ReadResult::kBadFormatLine : ReadResult::kBadVersionLine;
    ++lineNumber;
  }
  if (result != ReadResult::kOk) {
    // Records before the bad line are already stored; dropping them keeps a half-read manifest
    // from being used.
    Clear();
    if (failedLine != nullptr) *failedLine = lineNumber;
  }
  return result;
}
