#include "base/data_file.h"

#include "base/file_source.h"

namespace {
constexpr int kNameBufferSize = 1024;
}

int DataFile::Open(const char* name) {
  if (name == nullptr) return 0;
  // Every backslash but a leading one becomes '/', for the disk and the pack lookup alike.
  char converted[kNameBufferSize];
  int i = 0;
  for (; name[i] != '\0' && i < kNameBufferSize - 1; ++i) {
    converted[i] = (name[i] == '\\' && i > 0) ? '/' : name[i];
  }
  converted[i] = '\0';
  Close();
  switch (CurrentFileSource()) {
    case kDiskThenPack:
      return (disk_.OpenRead(converted) || OpenFromPacks(converted)) ? 1 : 0;
    case kPackThenDisk:
      return (OpenFromPacks(converted) || disk_.OpenRead(converted)) ? 1 : 0;
    case kDiskOnly:
      return disk_.OpenRead(converted);
    case kPackOnly:
      return OpenFromPacks(converted);
    default:
      return 0;
  }
}

int32_t DataFile::Tell() const {
  if (packIndex_ < 0) return disk_.Tell();
  return static_cast<int32_t>(position_);
}

int32_t DataFile::Size() {
  if (packIndex_ < 0) return disk_.Size();
  return static_cast<int32_t>(entryLength_);
}

void DataFile::Close() {
  disk_.Close();
  blockBuffer_.Release();
  packedBuffer_.Release();
  tableBuffer_.Release();
  blockView_ = nullptr;
  tableView_ = nullptr;
  packIndex_ = -1;
}
