#include "pack/pack_entry_key.h"

#include <gtest/gtest.h>

#include <string>

#include "base/paths.h"
#include "support/base/temp_dir.h"

namespace {

// A name and the key packages have always stored it under (the update looks names up with an
// empty work folder).
struct NameKey {
  const char* label;
  const char* name;
  uint32_t key;
};

void PrintTo(const NameKey& c, std::ostream* out) { *out << c.label; }

class PackKeyOfNameTest : public ::testing::TestWithParam<NameKey> {
 protected:
  TempDir dir_;  // the base library's folders as every test starts them
};

TEST_P(PackKeyOfNameTest, KeepsTheKeyOfTheEmptyWorkFolderWhateverTheWorkFolderIs) {
  const NameKey& c = GetParam();
  ChangeWorkFolder("\\");
  EXPECT_EQ(PackKeyForName(c.name), c.key);
  for (const char* folder : {"\\", "Sub\\", "D:\\pack\\", "\xD6\xD0\\"}) {
    ChangeWorkFolder(folder);
    EXPECT_EQ(PackKeyOfName(c.name), c.key) << "work folder " << folder;
  }
  ChangeWorkFolder("\\");
}

INSTANTIATE_TEST_SUITE_P(
    Names, PackKeyOfNameTest,
    ::testing::Values(NameKey{"Ascii", "readme.txt", 0x5934113Eu},
                      NameKey{"UpperCase", "Data\\Map.TXT", 0x40560E33u},
                      // A capital after a lead byte stays a capital.
                      NameKey{"CapitalAfterLeadByte",
                              "\xD6\xD0"
                              "A.txt",
                              0x9D9056C5u},
                      // The second byte of 淺 is that of '\' and becomes '/', as it always did.
                      NameKey{"GbkTrailBackslash", "\x9C\x5C\xCB\xAE\\Map.txt", 0xE3066F86u},
                      NameKey{"LeadingBackslash", "\\Data\\A.txt", 0xE5139FC3u},
                      NameKey{"Member", "Root_0125.dat", 0xE3753537u}),
    [](const ::testing::TestParamInfo<NameKey>& info) { return info.param.label; });

}  // namespace
