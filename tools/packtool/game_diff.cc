#include "game_diff.h"

#include <memory>

#include "platform/env.h"
#include "tool_paths.h"
#include "update/package_layout.h"

namespace {
constexpr const char* kDataPack = PackageLayout::kLocalPack;
}

int GameDiff::OpenDataPack(const GameTree& tree, PackFile* pack, std::string* error) {
  std::string name;
  if (!tree.LibraryName(kDataPack, &name, error)) return -1;
  if (pack->Open(name.c_str())) return 1;
  // Open fails for a missing file and for a bad one alike; a plain open for reading tells them
  // apart.
  if (CurrentEnv()->OpenRead(SystemPath(name).c_str()) == nullptr) return 0;
  *error = tree.rootArg() + "/Patch.dat is not a pack (wrong magic, or cut short)";
  return -1;
}

bool GameDiff::Compare(const GameTree& oldTree, const GameTree& newTree, bool buildUpdate,
                       std::string* error) {
  PackFile oldPack;
  PackFile newPack;
  const int oldOpen = OpenDataPack(oldTree, &oldPack, error);
  if (oldOpen < 0) return false;
  const int newOpen = OpenDataPack(newTree, &newPack, error);
  if (newOpen < 0) return false;
  oldHasPack_ = oldOpen == 1;
  newHasPack_ = newOpen == 1;
  if (newHasPack_ && !oldHasPack_) {
    *error = "NEW has a Patch.dat and OLD has none: the update only merges into an existing one";
    return false;
  }
  uint64_t total = RootBytesToCompare(oldTree, newTree);
  if (oldHasPack_) total += oldPack.FileSize();
  if (newHasPack_) total += newPack.FileSize();
  ByteProgress progress(total);
  if (!roots_.Compare(oldTree, newTree, &progress, error)) return false;
  // A pack in OLD alone is no error: the entries are not compared, and both codec fields keep
  // their 0.
  if (!newHasPack_) return true;
  oldCodec_ = oldPack.GetCodecType();
  newCodec_ = newPack.GetCodecType();
  if (buildUpdate) update_ = std::make_unique<PackWriter>(oldCodec_, kPackMagicUpdate);
  return entries_.Compare(oldPack, newPack, update_.get(), &progress, error);
}
