// Compressed ini files: a 16-byte "PACK" header in front of a codec's output.
#include <gtest/gtest.h>

#include <string>

#include "base/file_source.h"
#include "base/ini_file.h"
#include "base/little_endian.h"
#include "base/paths.h"
#include "codec/codec_factory.h"
#include "codec/codec_ini_packer.h"
#include "support/base/recording_ui.h"
#include "support/base/temp_dir.h"

namespace {

std::string Header(uint32_t plainLength, uint32_t packedLength, int32_t codecType) {
  uint8_t bytes[16];
  StoreLE32(bytes, 0x4B434150);
  StoreLE32(bytes + 4, plainLength);
  StoreLE32(bytes + 8, packedLength);
  StoreLE32(bytes + 12, static_cast<uint32_t>(codecType));
  return std::string(reinterpret_cast<char*>(bytes), sizeof bytes);
}

// A compressed ini of codec type 0: the text stored unchanged.
std::string Stored(const std::string& text, uint32_t plainLength) {
  return Header(plainLength, static_cast<uint32_t>(text.size()), 0) + text;
}

// Restores plain saving when a test ends.
class SaveCodecScope {
 public:
  explicit SaveCodecScope(CodecType type) { IniFile::SetIniSaveCodec(type); }
  ~SaveCodecScope() { IniFile::SetIniSaveCodec(0); }
};

// Puts back the packer a test found installed.
class PackerScope {
 public:
  PackerScope() : saved_(CurrentIniPacker()) {}
  ~PackerScope() { InstallIniPacker(saved_); }

 private:
  IniPacker* saved_;
};

class PackedIniTest : public ::testing::Test {
 protected:
  int Load(const std::string& bytes) {
    temp_.Write("packed.ini", bytes);
    return ini_.Load("packed.ini");
  }

  TempDir temp_;
  RecordingUi ui_{true};
  IniFile ini_;
};

TEST_F(PackedIniTest, LoadsStoredText) {
  const std::string text = "[Environment]\r\nUpdate Version=124\r\n";
  ASSERT_EQ(Load(Stored(text, static_cast<uint32_t>(text.size())) + "ignored tail"), 1);
  int32_t version = 0;
  EXPECT_EQ(ini_.GetInt("Environment", "Update Version", -1, &version), 1);
  EXPECT_EQ(version, 124);
  EXPECT_TRUE(ui_.debugLines.empty());
}

// The packer comes only from the explicit call every main makes (the test main too): a program
// without it refuses compressed files cleanly instead of misreading them.
TEST_F(PackedIniTest, CompressedFilesNeedTheInstalledPacker) {
  PackerScope scope;
  const std::string text = "[Environment]\r\nUpdate Version=124\r\n";
  const std::string stored = Stored(text, static_cast<uint32_t>(text.size()));
  SaveCodecScope zlib(kCodecZlib);

  InstallIniPacker(nullptr);
  ini_.SetText("Old", "k", "v");
  EXPECT_EQ(Load(stored), 0);
  EXPECT_EQ(ini_.SectionCount(), 0);
  EXPECT_EQ(Load("[S]\r\nk=v\r\n"), 1);  // plain text still loads
  EXPECT_EQ(ini_.Save("saved.ini"), 0);
  EXPECT_FALSE(temp_.Exists("saved.ini"));

  InstallCodecIniPacker();
  EXPECT_NE(CurrentIniPacker(), nullptr);
  ASSERT_EQ(Load(stored), 1);
  int32_t version = 0;
  EXPECT_EQ(ini_.GetInt("Environment", "Update Version", -1, &version), 1);
  EXPECT_EQ(version, 124);
  EXPECT_EQ(ini_.Save("saved.ini"), 1);
  EXPECT_EQ(temp_.Read("saved.ini").substr(0, 4), "PACK");
}

TEST_F(PackedIniTest, LengthMismatchFailsWithAMessageAndLeavesTheIniEmpty) {
  const std::string text = "a=1\r\n";
  ini_.SetText("Old", "k", "v");
  EXPECT_EQ(Load(Stored(text, static_cast<uint32_t>(text.size()) + 1)), 0);
  EXPECT_EQ(ini_.SectionCount(), 0);
  ASSERT_EQ(ui_.debugLines.size(), 1u);
  EXPECT_EQ(ui_.debugLines[0], "Ini file unpack fail : packed.ini");
}

TEST_F(PackedIniTest, DamagedHeadersFailCleanly) {
  const std::string text(100, 'a');
  const struct {
    const char* what;
    std::string bytes;
    bool message;
  } cases[] = {
      {"magic only", "PACK", true},
      {"header cut short", Header(5, 5, 0).substr(0, 15), true},
      {"packed length past the end", Header(100, 101, 0) + text, true},
      {"packed length near 4 GB", Header(100, 0xFFFFFFF0u, 0) + text, true},
      {"plain length near 4 GB", Header(0xFFFFFFFFu, 100, 0) + text, true},
      // the store codec copies the packed length, more than the plain length and than a block
      {"stored stream longer than its plain length", Header(10, 70000, 0) + std::string(70000, 'a'),
       true},
      {"unknown codec type", Header(100, 100, 7) + text, false},
  };
  for (const auto& c : cases) {
    ui_.debugLines.clear();
    EXPECT_EQ(Load(c.bytes), 0) << c.what;
    EXPECT_EQ(ui_.debugLines.size(), c.message ? 1u : 0u) << c.what;
  }
}

TEST_F(PackedIniTest, PlainFilesStartingLikeTheMagicAreText) {
  ASSERT_EQ(Load("PAC"), 1);
  char value[8] = "#";
  EXPECT_EQ(ini_.GetText("MAIN", "PAC", value, 7), 1);
  EXPECT_STREQ(value, "");
  EXPECT_EQ(Load("PACKED=1"), 0);  // the first four bytes decide
}

TEST_F(PackedIniTest, CompressedSavesLoadBack) {
  for (CodecType type : {kCodecLha, kCodecLzo, kCodecZlib}) {
    CodecHandle probe(type);
    if (!probe) continue;  // not every codec may be built in
    SaveCodecScope scope(type);
    IniFile source;
    source.SetText("Environment", "Update Version", "125");
    source.SetText("Other", "text", std::string(3000, 'x').c_str());
    ASSERT_EQ(source.Save("saved.ini"), 1) << type;
    const std::string bytes = temp_.Read("saved.ini");
    ASSERT_GE(bytes.size(), 16u);
    const auto* header = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_EQ(bytes.substr(0, 4), "PACK");
    EXPECT_EQ(LoadLE32(header + 8), bytes.size() - 16);
    EXPECT_EQ(static_cast<int32_t>(LoadLE32(header + 12)), type);
    EXPECT_LT(bytes.size(), 1000u) << type;

    ASSERT_EQ(ini_.Load("saved.ini"), 1) << type;
    char value[4000];
    EXPECT_EQ(ini_.GetText("Environment", "Update Version", value, 100), 1);
    EXPECT_STREQ(value, "125");
    EXPECT_EQ(ini_.GetText("Other", "text", value, 3999), 1);
    EXPECT_EQ(std::string(value), std::string(3000, 'x'));
  }
}

TEST_F(PackedIniTest, CompressedSaveRefusesWhatCannotBeLoadedAgain) {
  SaveCodecScope unknown(7);
  ini_.SetText("S", "k", "v");
  EXPECT_EQ(ini_.Save("saved.ini"), 0);
  EXPECT_FALSE(temp_.Exists("saved.ini"));

  // One codec call handles one 65,536-byte block.
  for (CodecType type : {kCodecLha, kCodecLzo, kCodecZlib}) {
    CodecHandle probe(type);
    if (!probe) continue;
    SaveCodecScope scope(type);
    ini_.SetText("S", "big", std::string(70000, 'b').c_str());
    EXPECT_EQ(ini_.Save("saved.ini"), 0) << type;
    EXPECT_FALSE(temp_.Exists("saved.ini"));
  }
}

TEST_F(PackedIniTest, AFullBlockOfNoiseSavesOnlyWhereItsStreamDecodesBack) {
  // "[S]\r\nk=" + value + "\r\n\r\n" is exactly one block of bytes that do not compress.
  std::string value(65536 - 11, '\0');
  uint32_t state = 99;
  for (char& c : value) {
    do {
      state = state * 1103515245u + 12345u;
      c = static_cast<char>(state >> 16);
    } while (c == '\r' || c == '\0');
  }
  ini_.SetText("S", "k", value.c_str());
  for (CodecType type : {kCodecLha, kCodecLzo, kCodecZlib}) {
    CodecHandle probe(type);
    if (!probe) continue;
    SaveCodecScope scope(type);
    const std::string name = "noise" + std::to_string(type) + ".ini";
    const int saved = ini_.Save(name.c_str());
    if (type == kCodecZlib) {
      // The zlib stream does not fit in one block: nothing is written rather than a broken file.
      EXPECT_EQ(saved, 0);
      EXPECT_FALSE(temp_.Exists(name));
      continue;
    }
    ASSERT_EQ(saved, 1) << type;
    IniFile loaded;
    ASSERT_EQ(loaded.Load(name.c_str()), 1) << type;
    std::string back(value.size() + 1, '\0');
    EXPECT_EQ(loaded.GetText("S", "k", back.data(), static_cast<int>(value.size())), 1);
    EXPECT_TRUE(back.c_str() == value) << type;
  }
}

}  // namespace

// A disk file by its full path loads plain or compressed whatever the base library's file source
// and folders say, where Load follows them.
TEST_F(PackedIniTest, DiskFilesLoadByFullPathWhateverTheFileSettings) {
  const std::string text = "[Environment]\r\nUpdate Version=124\r\n";
  temp_.Write("plain.ini", text);
  temp_.Write("stored.ini", Stored(text, static_cast<uint32_t>(text.size())));
  {
    SaveCodecScope scope(kCodecZlib);
    IniFile source;
    source.SetText("Environment", "Update Version", "124");
    ASSERT_EQ(source.Save("zlib.ini"), 1);
  }
  ASSERT_EQ(temp_.Read("zlib.ini").substr(0, 4), "PACK");
  for (int32_t fileSource : {int32_t{kPackOnly}, int32_t{9}}) {
    for (const char* name : {"plain.ini", "stored.ini", "zlib.ini"}) {
      SelectFileSource(fileSource);
      ChangeRootPath("elsewhere");
      ChangeWorkFolder("other\\");
      const std::string path = temp_.path() + "/" + name;
      EXPECT_EQ(ini_.Load(path.c_str()), 0) << name << " " << fileSource;
      ASSERT_EQ(ini_.LoadDiskFile(path.c_str()), 1) << name << " " << fileSource;
      int32_t version = 0;
      EXPECT_EQ(ini_.GetInt("Environment", "Update Version", -1, &version), 1);
      EXPECT_EQ(version, 124) << name;
    }
  }
  SelectFileSource(kDiskThenPack);
  ChangeRootPath(".");
  ChangeWorkFolder("\\");
  EXPECT_EQ(ini_.LoadDiskFile((temp_.path() + "/missing.ini").c_str()), 0);
  EXPECT_EQ(ini_.SectionCount(), 0);
}
