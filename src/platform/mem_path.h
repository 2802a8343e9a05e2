#pragma once
#include <string>
#include <vector>

// A path of the in-memory environment, taken apart into its folder names. Names are bytes in the
// system's ANSI code page (GBK): the second byte of a two-byte character is never a separator,
// even when it is 0x5C ('\'), so that names such as "\x81\x5C" stay one name.
//
// Names compare without regard to the case of ASCII letters, as the game's own platform does;
// the case a file was created with is kept for display.
class MemPath {
 public:
  // The in-memory root.
  MemPath() = default;

  // Resolves `text` against `current`: '\' and '/' separate names; doubled separators, "." and
  // ".." are resolved by name alone (".." at the root stays there); a leading separator or a drive
  // prefix such as "C:" starts from the root (every drive letter names the same root). False for
  // null.
  static bool Parse(const char* text, const MemPath& current, MemPath* out);

  bool IsRoot() const { return parts_.empty(); }
  // The text ended in a separator, so it can name only a folder.
  bool NamesFolder() const { return namesFolder_; }
  const std::string& LastName() const { return parts_.back(); }
  MemPath Parent() const;

  // The text that identifies the path in the store: folded names joined by '/', which no name
  // can hold. The root's key is empty.
  std::string Key() const;
  // The path as the system would show it: "C:\" followed by the names joined by '\'.
  std::string Display() const;

  // A name folded for comparison: ASCII capitals become small letters, two-byte characters stay.
  static std::string Fold(const std::string& name);
  // Whether a name matches a pattern with '*' (any bytes) and '?' (one byte), case folded.
  static bool Matches(const std::string& pattern, const std::string& name);
  static bool HasWildcards(const std::string& name);

 private:
  std::vector<std::string> parts_;
  bool namesFolder_ = false;
};
