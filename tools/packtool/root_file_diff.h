#pragma once
#include <string>
#include <vector>

#include "byte_progress.h"
#include "game_tree.h"

// The root files of two game trees that differ: new in NEW, changed (sizes compared first, then
// the contents, streamed), and gone from NEW. Names are sorted.
struct RootFileDiff {
  std::vector<std::string> added;
  std::vector<std::string> changed;
  std::vector<std::string> removed;

  bool Empty() const { return added.empty() && changed.empty() && removed.empty(); }
  // False with the cause when a file cannot be read.
  bool Compare(const GameTree& oldTree, const GameTree& newTree, ByteProgress* progress,
               std::string* error);
};

// The bytes that Compare may read: every file of NEW and the files of OLD of the same size.
uint64_t RootBytesToCompare(const GameTree& oldTree, const GameTree& newTree);
