/*
 * Resolves path text into a list of names and derives from that list a lookup key, a display text
 * and the parent. Parse settles dots and separators, so the other methods can simply join names.
 * Fold supplies one case rule for both keys and wildcard matching.
 */
#include "platform/mem_path.h"

#include "platform/gbk_lead_byte.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

void AddName(std::vector<std::string>* parts, const std::string& name) {
  if (name.empty() || name == ".") return;
  if (name == "..") {
    if (!parts->empty()) parts->pop_back();
    return;
  }
  parts->push_back(name);
}

// On a mismatch the last star swallows one more byte and matching resumes behind it: "*ab" against
// "aab" fails at the second a, then succeeds with the star holding "a".
bool MatchFrom(const std::string& pattern, size_t p, const std::string& name, size_t n) {
  // Iterative glob with one remembered star: enough for '*' and '?' and linear in practice.
  size_t starAt = std::string::npos;
  size_t resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = n;
    } else if (starAt != std::string::npos) {
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool MemPath::Parse(const char* text, const MemPath& current, MemPath* out) {
  if (text == nullptr) return false;
  // Built apart from *out, so out may point to the same object as current.
  MemPath path;
  size_t i = 0;
  if (IsDriveLetter(text[0]) && text[1] == ':') {
    i = 2;
  } else if (!IsSeparator(text[0])) {
    path.parts_ = current.parts_;
  }
  std::string name;
  bool endsInSeparator = false;
  for (; text[i] != '\0'; ++i) {
    endsInSeparator = IsSeparator(text[i]);
    if (endsInSeparator) {
      AddName(&path.parts_, name);
      name.clear();
      continue;
    }
    name += text[i];
    // The trail byte is taken here so that the loop never tests it as a separator; the terminator
    // check keeps ++i inside the text.
    if (IsGbkLeadByte(text[i]) && text[i + 1] != '\0') name += text[++i];
  }
  AddName(&path.parts_, name);
  // name still holds what followed the last separator, so "a\.." counts as a folder too.
  path.namesFolder_ = endsInSeparator || name == "." || name == "..";
  *out = std::move(path);
  return true;
}

MemPath MemPath::Parent() const {
  MemPath parent;
  // The root has no name to drop and is its own parent.
  parent.parts_.assign(parts_.begin(), parts_.end() - (parts_.empty() ? 0 : 1));
  parent.namesFolder_ = true;
  return parent;
}

std::string MemPath::Key() const {
  std::string key;
  for (const std::string& part : parts_) {
    if (!key.empty()) key += '/';
    key += Fold(part);
  }
  return key;
}

std::string MemPath::Display() const {
  std::string text = "C:";
  for (const std::string& part : parts_) text += "\\" + part;
  if (parts_.empty()) text += '\\';
  return text;
}

std::string MemPath::Fold(const std::string& name) {
  std::string folded = name;
  for (size_t i = 0; i < folded.size(); ++i) {
    // A trail byte can have the value of a capital letter; folding it would make another
    // character.
    if (IsGbkLeadByte(folded[i])) {
      ++i;
    } else if (folded[i] >= 'A' && folded[i] <= 'Z') {
      folded[i] = static_cast<char>(folded[i] - 'A' + 'a');
    }
  }
  return folded;
}

bool MemPath::Matches(const std::string& pattern, const std::string& name) {
  return MatchFrom(Fold(pattern), 0, Fold(name), 0);
}

bool MemPath::HasWildcards(const std::string& name) {
  return name.find_first_of("*?") != std::string::npos;
}
