#pragma once
#include <memory>
#include <string>

#include "game_tree.h"
#include "pack/pack_file.h"
#include "pack/pack_writer.h"
#include "pack_entry_diff.h"
#include "root_file_diff.h"

// Everything that differs between two game trees apart from their ini files: the root files and
// the entries of their data packs "Patch.dat". Both trees are read once, a file or an entry at a
// time.
class GameDiff {
 public:
  // With `buildUpdate`, the new and changed entries of NEW's data pack are gathered into an update
  // pack in OLD's codec (update()). False with the cause when a tree cannot be read, a data pack is
  // damaged, or NEW has a data pack and OLD has none.
  bool Compare(const GameTree& oldTree, const GameTree& newTree, bool buildUpdate,
               std::string* error);

  const RootFileDiff& roots() const { return roots_; }
  const PackEntryDiff& entries() const { return entries_; }
  // Null unless built; holds nothing when no entry changed.
  PackWriter* update() { return update_.get(); }
  bool oldHasPack() const { return oldHasPack_; }
  bool newHasPack() const { return newHasPack_; }
  CodecType oldCodec() const { return oldCodec_; }
  CodecType newCodec() const { return newCodec_; }

 private:
  // Opens "Patch.dat" of a tree: 1 opened, 0 there is none, -1 with the cause.
  static int OpenDataPack(const GameTree& tree, PackFile* pack, std::string* error);

  RootFileDiff roots_;
  PackEntryDiff entries_;
  std::unique_ptr<PackWriter> update_;
  bool oldHasPack_ = false;
  bool newHasPack_ = false;
  CodecType oldCodec_ = 0;
  CodecType newCodec_ = 0;
};
