#pragma once
#include <mutex>
#include <string>

// The bytes of one in-memory file: what an inode is on the disk. The environment's names and every
// open file share it, so that an open file keeps it when its name is removed or replaced, and two
// hard-linked names see the same bytes. The store's lock is taken before this one.
struct MemFileContents {
  std::mutex mutex;
  std::string bytes;
  // The bytes as of the last flush, which are what a power cut leaves. Kept only while `tracked`
  // (the environment's power-loss model is on), so that other users copy nothing on a flush.
  std::string durableBytes;
  bool tracked = false;
  bool readOnly = false;
};
