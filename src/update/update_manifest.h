#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/sha256.h"

// The manifest of an update package (its member PackageLayout::Manifest, docs/update_manifest.md):
// what the game holds once the update is installed, as size and SHA-256 of every root file the
// package installs and of every "Patch.dat" entry it brings. Read strictly from text, written as
// the reader takes it; whatever the writer accepts, the reader reads back the same.
class UpdateManifest {
 public:
  using Digest = std::array<uint8_t, Sha256::kDigestSize>;
  struct RootFile {
    std::string name;  // as the root list names it: GBK, '\' separated, below the game root
    uint32_t size = 0;
    Digest sha256{};
  };
  struct Entry {
    uint32_t key = 0;
    std::string name;   // empty when the publisher did not name it
    uint32_t size = 0;  // decoded
    Digest sha256{};    // of the decoded bytes
  };

  enum class ReadResult : int {
    kOk = 0,
    kTooLarge,              // the text is longer than kMaxTextBytes
    kBadLineEnd,            // a line not ended by CR LF, the last one too
    kLineTooLong,           // more than kMaxLineBytes before its CR LF
    kBadFormatLine,         // the first line names no manifest
    kUnknownFormatVersion,  // a manifest of a later (or an unknown) format version
    kBadVersionLine,        // no "Version N" line second, or a bad N
    kBadRecord,             // an unknown record, a field missing, or a root file after an entry
    kBadSize,
    kBadHash,
    kBadKey,
    kBadName,        // empty, too long, a control byte, or a root name not plain and relative
    kKeyMismatch,    // an entry's name has another key
    kDuplicateName,  // two root files of one name, letter case aside
    kDuplicateKey,
  };

  static constexpr int kFormatVersion = 1;
  static constexpr size_t kMaxTextBytes = 16 << 20;
  static constexpr size_t kMaxLineBytes = 1100;
  static constexpr size_t kMaxRootNameBytes = 1022;  // as a root list holds
  static constexpr size_t kMaxEntryNameBytes = 263;  // as a pack key is taken of
  static constexpr uint32_t kMaxSize = 0x3FFFFFF;    // below a pack entry's limit

  // What a read result means, for messages.
  static const char* Describe(ReadResult result);
  // The key an entry name has in every pack of the game, whatever the work folder.
  static uint32_t KeyOfName(const std::string& name);

  // Replaces the contents with those of a manifest text; on failure the contents are empty and
  // *failedLine (when given) is the 1-based line at fault, 0 for the text as a whole.
  ReadResult Read(const char* text, size_t size, size_t* failedLine = nullptr);
  // The text of the contents: header, version, root files, then entries, in the order added.
  std::string Text() const;

  // False for a version below 1.
  bool SetVersion(int32_t version);
  // False, adding nothing, for what the reader would refuse: a bad name or size, a name or key
  // already there, a root file after an entry, or a text that would grow past kMaxTextBytes.
  bool AddRootFile(const std::string& name, uint32_t size, const Digest& sha256);
  bool AddEntry(uint32_t key, const std::string& name, uint32_t size, const Digest& sha256);

  int32_t version() const { return version_; }
  const std::vector<RootFile>& rootFiles() const { return rootFiles_; }
  const std::vector<Entry>& entries() const { return entries_; }
  // Null when the manifest has no such record. Root names compare as the system does.
  const RootFile* FindRootFile(const std::string& name) const;
  const Entry* FindEntry(uint32_t key) const;

 private:
  ReadResult AddRootRecord(const std::string& name, uint32_t size, const Digest& sha256);
  ReadResult AddEntryRecord(uint32_t key, const std::string& name, uint32_t size,
                            const Digest& sha256);
  void Clear();

  int32_t version_ = 0;
  std::vector<RootFile> rootFiles_;
  std::vector<Entry> entries_;
  std::map<std::string, size_t> rootIndex_;  // by folded name
  std::map<uint32_t, size_t> entryIndex_;
  size_t recordBytes_ = 0;
};
