#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/env.h"

// Reads a small text file of the package through CurrentEnv(): lines, or a leading number. A line
// ends at a line feed; a carriage return right before it is not part of the line, and the last
// line needs no line feed.
class TextListReader {
 public:
  TextListReader() = default;
  TextListReader(const TextListReader&) = delete;
  TextListReader& operator=(const TextListReader&) = delete;

  // Opens a file relative to the current directory; false when it cannot be opened.
  bool Open(const char* name);
  bool IsOpen() const { return file_ != nullptr; }
  void Close() { file_.reset(); }

  // The next line, at most maxChars of it; *cut tells whether the line was longer (the rest of it
  // is skipped). False at the end of the file.
  bool ReadLine(std::string* line, size_t maxChars, bool* cut);
  // A number as a formatted read takes it: white space skipped, an optional sign, decimal digits
  // up to the first other byte. False when there is none or it does not fit in 32 bits.
  bool ReadInt(int32_t* out);

 private:
  // The next byte, or -1 at the end (or on a read error).
  int NextByte();
  int PeekByte();

  std::unique_ptr<PlatformFile> file_;
  char buffer_[4096];
  int32_t filled_ = 0;
  int32_t next_ = 0;
};
