#include "update/disk_room.h"

#include <cstdio>

#include "platform/env.h"
#include "update/update_texts.h"

namespace {

void FormatMegabytes(char (&out)[32], uint64_t bytes) {
  std::snprintf(out, sizeof out, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
}

}  // namespace

bool DiskRoom::HasRoom(const std::string& folder, uint64_t need) {
  const int64_t free = CurrentEnv()->FreeSpace(folder.c_str());
  if (free < 0 || static_cast<uint64_t>(free) >= need) return true;
  ReportLow(need, static_cast<uint64_t>(free));
  return false;
}

UpdateResult DiskRoom::CheckInstall(const std::string& gameRoot, uint64_t rootBytes,
                                    uint64_t packBytes) {
  const int64_t free = CurrentEnv()->FreeSpace(gameRoot.c_str());
  if (free < 0 || (rootBytes == 0 && packBytes == 0)) return kUpdateOk;
  // The merge writes the whole new pack before the old one goes; replaced files stay kept.
  const uint64_t rootNeed = rootBytes + kMargin;
  const uint64_t need = rootNeed + packBytes;
  const auto available = static_cast<uint64_t>(free);
  if (available >= need) return kUpdateOk;
  ReportLow(need, available);
  return rootBytes > 0 && available < rootNeed ? kRootFilesFailed : kDataPackFailed;
}

void DiskRoom::ReportLow(uint64_t need, uint64_t available) {
  char needText[32];
  char freeText[32];
  FormatMegabytes(needText, need);
  FormatMegabytes(freeText, available);
  reporter_.ShowMessage(update_text::kDiskSpaceLow, needText, freeText);
}
