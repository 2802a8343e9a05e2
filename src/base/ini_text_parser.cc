/*
 * Makes one pass over the text, cutting each line off in place and remembering the section it is
 * in, and hands each key line to IniFile::SetText under that section. The first key that cannot be
 * stored ends the pass; keys stored before it stay in the ini.
 */
#include "base/ini_text_parser.h"

#include <cstring>

#include "base/ini_file.h"
#include "base/text_utils.h"

namespace {

constexpr int kSectionNameSize = 32;

bool IsKeyStart(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

int ParseIniText(IniFile& ini, char* text, int32_t length) {
  char section[kSectionNameSize] = "[MAIN]";
  int32_t position = 0;
  while (position < length) {
    char* line = text + position;
    const auto remaining = static_cast<size_t>(length - position);
    auto* cr = static_cast<char*>(std::memchr(line, '\r', remaining));
    // The last line may lack a carriage return; its terminator then lands on text[length].
    char* lineEnd = cr != nullptr ? cr : text + length;
    *lineEnd = '\0';
    // For "a=1\r\nb=2" the CR is at 3, so the next line starts at 5.
    position = cr != nullptr ? static_cast<int32_t>(cr - text) + 2 : length;

    const auto first = static_cast<unsigned char>(line[0]);
    if (first == '[') {
      // The whole line is the name, whatever follows the ']'.
      TextCopyMax(section, line, kSectionNameSize - 1);
    } else if (IsKeyStart(first)) {
      // A line without '=' is a key with an empty value.
      auto* equals =
          static_cast<char*>(std::memchr(line, '=', static_cast<size_t>(lineEnd - line)));
      const char* value = lineEnd;
      if (equals != nullptr) {
        *equals = '\0';
        // Only the first '=' splits: "a=b=c" stores "b=c" under "a".
        value = equals + 1;
      }
      if (!ini.SetText(section, line, value)) return 0;
    }
  }
  return 1;
}
