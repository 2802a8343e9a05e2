// Wraps an update pack into an offline package for the update benchmark: the members
// "Patch_<v>.pls" and "Patch_<v>.dat" (the update pack file, stored as it is), in a store-codec
// package "ManualUpdate_<v-1>_to_<v>.mup" written into the given folder together with the version
// file and the member list.
//
// Usage: make_update_package <update pack, relative to the tool folder> <tool folder> <version>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/paths.h"
#include "pack/pack_format.h"
#include "pack/pack_writer.h"
#include "pack/transfer_stream.h"

namespace {

bool WriteText(const std::string& path, const std::string& text) {
  TransferStream file;
  return file.Open(path.c_str(), TransferStream::kCreate) &&
         file.Write(text.data(), static_cast<int32_t>(text.size())) ==
             static_cast<int32_t>(text.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <update pack> <tool folder> <version>\n", argv[0]);
    return 2;
  }
  const int version = std::atoi(argv[3]);
  // The library's names are relative to the current directory: work in the tool folder.
  if (::chdir(argv[2]) != 0) return 1;
  char list[32];
  char data[32];
  char package[64];
  std::snprintf(list, sizeof list, "Patch_%04d.pls", version);
  std::snprintf(data, sizeof data, "Patch_%04d.dat", version);
  std::snprintf(package, sizeof package, "ManualUpdate_%04d_to_%04d.mup", version - 1, version);
  // Keys as the update job looks them up: relative to an empty work folder.
  ChangeRootPath(".");
  ChangeWorkFolder("\\");
  PackWriter writer(kCodecStore, kPackMagicUpdate);
  writer.AddBytes(list, "update list");
  writer.AddDiskFile(data, argv[1]);
  std::string error;
  if (!writer.Write(package, &error)) {
    std::fprintf(stderr, "make_update_package: %s\n", error.c_str());
    return 1;
  }
  if (!WriteText("ManualUpateVer.txt", std::to_string(version)) ||
      !WriteText("ManualUpdateFileList.txt", std::string(list) + "\r\n" + data + "\r\n")) {
    return 1;
  }
  return 0;
}
