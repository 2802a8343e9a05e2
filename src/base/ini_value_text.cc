/*
 * Each reader copies a bounded start of the value into a ValuePrefix on the stack and converts
 * that copy, so the caller's text stays unchanged even where a pair is split by overwriting its
 * comma. Single numbers and pairs share DecimalToInt and DecimalToFloat, the longer forms use
 * sscanf, and hex bytes are decoded digit by digit. IniHexBytesToText goes the other way.
 */
#include "base/ini_value_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/text_utils.h"

namespace {

constexpr int kNumberChars = 31;
constexpr int kFourValueChars = 256;
constexpr int kHexChars = 511;

// A copy of the first `chars` characters of a value, so that a reader never looks further.
template <int kChars>
class ValuePrefix {
 public:
  explicit ValuePrefix(const char* value) { TextCopyMax(text_, value, kChars); }
  char* text() { return text_; }

 private:
  // One more than kChars, for the terminator.
  char text_[kChars + 1];
};

// The clamps matter where long has 64 bits: "3000000000" gives 2147483647. Where it has 32, strtol
// saturates by itself. Text without a leading number gives 0.
int32_t DecimalToInt(const char* text) {
  long value = std::strtol(text, nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

float DecimalToFloat(const char* text) { return static_cast<float>(std::strtod(text, nullptr)); }

// The part after the first ',' (cut off the text), or null when there is none.
char* SplitAtComma(char* text) {
  char* comma = std::strchr(text, ',');
  if (comma == nullptr) return nullptr;
  *comma = '\0';
  return comma + 1;
}

// 'A' is 65 and gives 10, 'F' is 70 and gives 15.
int HexDigit(char c) { return c >= '0' && c <= '9' ? c - '0' : c - 55; }

}  // namespace

int32_t IniTextToInt(const char* value) {
  // The temporary prefix lives until the end of the full expression, so its text is still valid
  // inside the call.
  return DecimalToInt(ValuePrefix<kNumberChars>(value).text());
}

float IniTextToFloat(const char* value) {
  return DecimalToFloat(ValuePrefix<kNumberChars>(value).text());
}

// The 31 characters cover the whole pair, not each number. "12,34" gives 12 and 34, "12" gives 12
// and 0.
void IniTextToIntPair(const char* value, int32_t* first, int32_t* second) {
  ValuePrefix<kNumberChars> prefix(value);
  char* rest = SplitAtComma(prefix.text());
  *first = DecimalToInt(prefix.text());
  *second = rest != nullptr ? DecimalToInt(rest) : 0;
}

void IniTextToFloatPair(const char* value, float* first, float* second) {
  ValuePrefix<kNumberChars> prefix(value);
  char* rest = SplitAtComma(prefix.text());
  *first = DecimalToFloat(prefix.text());
  *second = rest != nullptr ? DecimalToFloat(rest) : 0.0f;
}

int IniTextToInt4(const char* value, int32_t out[4]) {
  ValuePrefix<kFourValueChars> prefix(value);
  // Conversion stops at the first mismatch and leaves the remaining outputs as they were: "1,2"
  // returns 2 and does not write out[2] or out[3].
  return std::sscanf(prefix.text(), "%d,%d,%d,%d", &out[0], &out[1], &out[2], &out[3]);
}

int IniTextToFloat3(const char* value, float out[3]) {
  ValuePrefix<kFourValueChars> prefix(value);
  return std::sscanf(prefix.text(), "%f,%f,%f", &out[0], &out[1], &out[2]);
}

int IniTextToFloat4(const char* value, float out[4]) {
  ValuePrefix<kFourValueChars> prefix(value);
  return std::sscanf(prefix.text(), "%f,%f,%f,%f", &out[0], &out[1], &out[2], &out[3]);
}

bool IniTextToHexBytes(const char* value, uint8_t* out, int count) {
  ValuePrefix<kHexChars> prefix(value);
  const char* text = prefix.text();
  // The range check on count comes first, which keeps 2 * count from overflowing. A longer value
  // is cut to 511 characters, an odd length that equals no 2 * count, so it is refused too.
  if (count < 0 || count > kHexChars / 2 || TextLength(text) != 2 * count) return false;
  for (int i = 0; i < count; ++i) {
    // Anything that is not a decimal digit counts as c - 55; only the low 8 bits are kept.
    out[i] = static_cast<uint8_t>(16 * HexDigit(text[2 * i]) + HexDigit(text[2 * i + 1]));
  }
  return true;
}

void IniHexBytesToText(const uint8_t* bytes, int count, char* out) {
  out[0] = '\0';
  // Each call writes two digits and a terminator, which the next call overwrites; the last one
  // ends the text. With count 0 the terminator set above remains.
  for (int i = 0; i < count; ++i) std::snprintf(out + 2 * i, 3, "%02x", bytes[i]);
  TextToUpper(out);
}
