// Fuzzes the POSIX form of the system's names: GBK bytes with '\' or '/' separators, converted to
// UTF-8 and matched against existing files without regard to letter case.
//
// The input is one name. Whatever it holds, the result has exactly as many separators as the
// name has outside its double-byte characters (a marked part, see marked_path.h, gives its '/'
// as they are), and converting the result back never fails.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "disk_folder.h"
#include "platform/marked_path.h"
#include "platform/posix/gbk_name.h"
#include "platform/posix/posix_path.h"

namespace {

// Some folders and files for the names to meet, in other letter cases too.
void MakeTree() {
  for (const char* folder : {"Data/Map", "data/map", "\xE6\x9B\xB4\xE6\x96\xB0"}) {
    std::filesystem::create_directories(folder);
  }
  for (const char* file : {"Data/Map/M1.txt", "data/map/m2.TXT",
                           "\xE6\x9B\xB4\xE6\x96\xB0/\xE4\xB9\x97.txt", "Server.Ini"}) {
    std::ofstream(file) << "x";
  }
}

size_t GbkSeparators(const std::string& name) {
  size_t count = 0;
  for (size_t i = 0; i < name.size(); i += GbkCharLength(name, i)) {
    if (name[i] == '\\' || name[i] == '/') ++count;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (disk_folder::Folder().empty()) {
    disk_folder::EnterOnce("/tmp/mendwell-gbk-path-fuzz-");
    MakeTree();
  }
  if (size > 1024) return 0;
  std::string name(reinterpret_cast<const char*>(data), size);
  name = name.substr(0, name.find('\0'));  // the system's names end at their terminator
  const std::string native = ToNativePath(name.c_str());
  size_t slashes = 0;
  for (char c : native) slashes += c == '/' ? 1 : 0;
  std::string head;
  std::string_view tail;
  size_t expected = GbkSeparators(name);
  if (DecodeMarkedPath(name, &head, &tail)) {
    expected = GbkSeparators(std::string(tail));
    for (char c : head) expected += c == '/' ? 1 : 0;
  }
  if (slashes != expected) std::abort();
  const std::string back = FromNativePath(native);
  if (native.find('\0') != std::string::npos || back.find('\0') != std::string::npos) std::abort();
  return 0;
}
