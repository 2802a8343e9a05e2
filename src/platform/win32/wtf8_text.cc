/*
 * Converts names between UTF-16 units and their 8-bit form, one code point at a time. On the way
 * out a surrogate pair is joined into one code point, and AppendCodePoint writes its bytes. On the
 * way back NextCodePoint decodes one code point and moves the index, and WideFromWtf8 splits it
 * into units again.
 */
#include "platform/win32/wtf8_text.h"

#include <cstdint>

namespace {

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendCodePoint(uint32_t code, std::string* out) {
  if (code < 0x80) {
    out->push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (code >> 6)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    // U+20AC becomes E2 82 AC: the top 4 bits go into the lead byte, 6 bits into each trail byte.
    // A lone surrogate takes this branch too.
    out->push_back(static_cast<char>(0xE0 | (code >> 12)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (code >> 18)));
    out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// The code point that starts at text[*i], moving *i past it; U+FFFD for a byte that starts none.
uint32_t NextCodePoint(std::string_view text, size_t* i) {
  const auto lead = static_cast<unsigned char>(text[*i]);
  size_t length = lead < 0x80                    ? 1
                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                  : lead >= 0xE0                 ? 3
                  : lead >= 0xC2 && lead < 0xE0  ? 2
                                                 : 0;
  if (length == 0 || *i + length > text.size()) {
    ++*i;
    return 0xFFFD;
  }
  // The shifted mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
  // 0x07 for four.
  uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    const auto trail = static_cast<unsigned char>(text[*i + k]);
    if ((trail & 0xC0) != 0x80) {
      // Passing the lead byte alone lets the next call start at the byte that broke the sequence,
      // which may begin a good character.
      ++*i;
      return 0xFFFD;
    }
    code = (code << 6) | (trail & 0x3F);
  }
  // Overlong forms and code points past U+10FFFF name nothing.
  const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10FFFF) {
    ++*i;
    return 0xFFFD;
  }
  *i += length;
  return code;
}

}  // namespace

std::string Wtf8FromWide(std::wstring_view wide) {
  std::string out;
  for (size_t i = 0; i < wide.size(); ++i) {
    const auto unit = static_cast<uint32_t>(static_cast<uint16_t>(wide[i]));
    if (IsHighSurrogate(unit) && i + 1 < wide.size() &&
        IsLowSurrogate(static_cast<uint16_t>(wide[i + 1]))) {
      const auto low = static_cast<uint32_t>(static_cast<uint16_t>(wide[++i]));
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      AppendCodePoint(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), &out);
    } else {
      AppendCodePoint(unit, &out);
    }
  }
  return out;
}

std::wstring WideFromWtf8(std::string_view wtf8) {
  std::wstring out;
  size_t i = 0;
  while (i < wtf8.size()) {
    const uint32_t code = NextCodePoint(wtf8, &i);
    if (code >= 0x10000) {
      // The reverse split: 0x1F600 - 0x10000 = 0xF600, whose upper bits 0x3D give D83D and lower
      // ten bits 0x200 give DE00.
      out.push_back(static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10)));
      out.push_back(static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<wchar_t>(code));
    }
  }
  return out;
}
