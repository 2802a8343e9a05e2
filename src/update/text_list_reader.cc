/*
 * Reads lines and numbers from a file through one buffer. PeekByte refills it when it is used up
 * and NextByte consumes from it, so ReadLine and ReadInt share one position and can follow each
 * other.
 */
#include "update/text_list_reader.h"

bool TextListReader::Open(const char* name) {
  filled_ = 0;
  next_ = 0;
  file_ = CurrentEnv()->OpenRead(name);
  return file_ != nullptr;
}

int TextListReader::PeekByte() {
  if (next_ == filled_) {
    if (file_ == nullptr) return -1;
    filled_ = file_->Read(buffer_, sizeof buffer_);
    next_ = 0;
    if (filled_ <= 0) {
      filled_ = 0;
      return -1;
    }
  }
  // The cast keeps byte 0xFF at 255, distinct from the -1 that means the end.
  return static_cast<unsigned char>(buffer_[next_]);
}

int TextListReader::NextByte() {
  const int byte = PeekByte();
  if (byte >= 0) ++next_;
  return byte;
}

bool TextListReader::ReadLine(std::string* line, size_t maxChars, bool* cut) {
  line->clear();
  *cut = false;
  int byte = NextByte();
  if (byte < 0) return false;
  // One byte more than asked is kept, so that a carriage return before the feed can be dropped.
  while (byte >= 0 && byte != '\n') {
    if (line->size() <= maxChars) {
      line->push_back(static_cast<char>(byte));
    } else {
      *cut = true;
    }
    byte = NextByte();
  }
  // With maxChars 3, "abc\r\n" is held as four bytes and becomes "abc" uncut, while "abcd\n" is
  // shortened to "abc" and reported as cut.
  if (byte == '\n' && !*cut && !line->empty() && line->back() == '\r') line->pop_back();
  if (line->size() > maxChars) {
    line->resize(maxChars);
    *cut = true;
  }
  return true;
}

bool TextListReader::ReadInt(int32_t* out) {
  int byte = PeekByte();
  while (byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\v' ||
         byte == '\f') {
    ++next_;
    byte = PeekByte();
  }
  bool negative = false;
  if (byte == '+' || byte == '-') {
    negative = byte == '-';
    ++next_;
    byte = PeekByte();
  }
  if (byte < '0' || byte > '9') return false;
  int64_t value = 0;
  bool fits = true;
  while (byte >= '0' && byte <= '9') {
    value = value * 10 + (byte - '0');
    if (value > int64_t{INT32_MAX} + 1) {
      fits = false;
      // Holding the value at 2147483648 keeps a long run of digits from overflowing while the rest
      // is consumed. That value itself is valid only after a minus sign.
      value = int64_t{INT32_MAX} + 1;
    }
    ++next_;
    byte = PeekByte();
  }
  if (!negative && value > INT32_MAX) fits = false;
  if (!fits) return false;
  *out = static_cast<int32_t>(negative ? -value : value);
  return true;
}
