/*
 * Builds a small package in a temporary folder, opens it, and checks lookup by name and unpacking
 * to a file or a callback. The fixture's constructor does the building, so each test starts with
 * its own open pack; an entry filled by Find is then handed to Extract or Decode.
 */
#include "update/member_pack.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "base/paths.h"
#include "pack/pack_entry_key.h"
#include "pack/pack_writer.h"
#include "support/base/temp_dir.h"

namespace {

// The i / 1000 term breaks the 256-byte cycle of i * 7, so shifted data shows up: byte 0 is 0 but
// byte 1024 is 7169 & 0xFF = 1.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 1000) & 0xFF);
  return bytes;
}

// A package of a few members, made with the pack writer, opened as a MemberPack.
class MemberPackTest : public ::testing::Test {
 protected:
  MemberPackTest() {
    PackWriter writer(kCodecZlib, kPackMagicData);
    writer.AddBytes("a.txt", "hello");
    writer.AddBytes("Data\\Big.bin", Pattern(200000));
    writer.AddBytes("empty.txt", "");
    // A block table that claims 30,000 stored bytes where 10 follow.
    writer.AddStored(PackKeyOfName("bad.txt"), 10, std::string("\x30\x75", 2) + "0123456789");
    std::string error;
    dir_.Write("package.mup", writer.Build(&error));
    EXPECT_TRUE(pack_.Open(Path("package.mup"))) << error;
  }
  std::string Path(const std::string& name) const { return dir_.path() + "/" + name; }

  TempDir dir_;
  MemberPack pack_;
};

TEST_F(MemberPackTest, FindsWhatTheBaseLibrarysFilesFoundWhateverTheWorkFolder) {
  struct Case {
    const char* name;
    bool found;
  };
  const Case cases[] = {{"a.txt", true},
                        {"A.TXT", true},
                        {"\\a.txt", true},
                        {"data\\big.bin", true},
                        {"Data/Big.bin", true},
                        {"bad.txt", true},
                        {"missing.txt", false},
                        {"", false},
                        // An empty entry never opened.
                        {"empty.txt", false}};
  // Both passes expect the same answers, so a.txt at the root must be found even from the Data
  // folder.
  for (const char* folder : {"\\", "Data\\"}) {
    ChangeWorkFolder(folder);
    for (const Case& c : cases) {
      PackIndexEntry entry{};
      EXPECT_EQ(pack_.Find(c.name, &entry), c.found) << c.name << " in " << folder;
    }
  }
  ChangeWorkFolder("\\");
}

TEST_F(MemberPackTest, ExtractsWholeEntriesOverReadOnlyFilesAndRefusesDamagedBlocks) {
  PackIndexEntry big{};
  ASSERT_TRUE(pack_.Find("Data\\Big.bin", &big));
  dir_.Write("Big.bin", "old bytes");
  // Without write permission on the old file, Extract still has to replace its contents.
  ASSERT_EQ(chmod(Path("Big.bin").c_str(), 0444), 0);
  ASSERT_TRUE(pack_.Extract(big, Path("Big.bin")));
  EXPECT_EQ(dir_.Read("Big.bin"), Pattern(200000));
  std::string decoded;
  // Appending makes the check independent of how many pieces the plain bytes arrive in.
  ASSERT_TRUE(pack_.Decode(big, [&](const uint8_t* plain, uint32_t length) {
    decoded.append(reinterpret_cast<const char*>(plain), length);
  }));
  EXPECT_EQ(decoded, Pattern(200000));

  PackIndexEntry bad{};
  ASSERT_TRUE(pack_.Find("bad.txt", &bad));
  // Find accepted this entry; the damage lies in its data and surfaces only on decoding.
  EXPECT_FALSE(pack_.Decode(bad, nullptr));
  EXPECT_FALSE(pack_.Extract(bad, Path("bad.txt")));
}

}  // namespace
