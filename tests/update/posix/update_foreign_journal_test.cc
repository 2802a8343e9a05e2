// Journals no update wrote, where a player or another program left them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/native_names.h"
#include "update/sealed_line.h"
#include "update/update_fixture.h"

namespace {

namespace fs = std::filesystem;

// Where a record lies: the game's own, and the one an earlier version kept in the tool folder.
struct Place {
  const char* label;
  const char* folder;  // relative to the game root
  std::string ours;    // a record of that place that an update wrote
};

const Place kPlaces[] = {
    {"game", "MendwellRecord",
     SealLine("MWJOURNAL3 125 -1 -1 125 124") + SealLine("F 0 0 New.dll")},
    {"tool folder", "Tool/UpdateBackup", "MWJOURNAL2 125 -1 -1 125\nF 0 0 New.dll\n"},
};

// A journal no update wrote (the header comes first and whole, before anything changes) stops the
// tool with a message naming it relative to the game root and what to do, and nothing is touched:
// not the game, not the journal, not what a link in its place points to. A FIFO is never waited
// on.
TEST_F(UpdateTest, AJournalNoUpdateWroteIsNamedAndNothingChanges) {
  const fs::path root = game_.dir().path();
  const fs::path outside = root.parent_path() / (root.filename().string() + "-outside");
  for (const Place& place : kPlaces) {
    const fs::path folder = root / place.folder;
    const fs::path journal = folder / "Journal.txt";
    const std::string& ours = place.ours;
    const auto write = [&](const std::string& text) {
      fs::create_directories(folder);
      std::ofstream(journal, std::ios::binary) << text;
    };
    const struct {
      const char* label;
      std::function<void()> plant;
    } cases[] = {
        {"no header", [&] { write("F 0 0 New.dll\n"); }},
        {"garbage", [&] { write(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)); }},
        {"empty", [&] { write(""); }},
        {"header cut short", [&] { write("MWJOURNAL2 125 -1\nF 0 0 New.dll\n"); }},
        {"header number overflows",
         [&] { write("MWJOURNAL2 99999999999 -1 -1 125\nF 0 0 New.dll\n"); }},
        {"a header of the other place",
         [&] { write(kPlaces[0].ours == ours ? kPlaces[1].ours : kPlaces[0].ours); }},
        {"over 48 MiB",
         [&] {
           write(ours);
           fs::resize_file(journal, (uint64_t{48} << 20) + 1);
         }},
        {"a FIFO",
         [&] {
           fs::create_directories(folder);
           ASSERT_EQ(::mkfifo(journal.c_str(), 0644), 0);
         }},
        {"a link to a journal elsewhere",
         [&] {
           fs::create_directories(folder);
           fs::create_symlink(outside / "Journal.txt", journal);
         }},
        {"a second name of a journal elsewhere",
         [&] {
           fs::create_directories(folder);
           fs::create_hard_link(outside / "Journal.txt", journal);
         }},
        {"its folder a link to one elsewhere",
         [&] { fs::create_directory_symlink(outside, folder); }},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(place.label) + ": " + c.label);
      fs::remove_all(outside);
      fs::create_directories(outside);
      { std::ofstream(outside / "Journal.txt", std::ios::binary) << ours; }
      fs::remove_all(folder);
      game_.Write("New.dll", "new dll");
      c.plant();
      const GameFolder::Tree before = game_.Snapshot();
      ui_.boxes.clear();
      game_.EnterTool();
      UpdateWorker worker(game_.SystemToolPath());
      worker.SetUi(&ui_);
      worker.SetFolderCleanup(&RecordCleanup);
      worker.Run();
      EXPECT_EQ(worker.outcome(), UpdateWorker::Outcome::kVersionCheckFailed);
      std::string shown = std::string(place.folder) + "\\Journal.txt";
      for (char& ch : shown) ch = ch == '/' ? '\\' : ch;
      EXPECT_EQ(ui_.boxes, std::vector<std::string>{
                               shown + Gbk("不是本程序写下的更新记录, 游戏文件没有被改动。 "
                                           "请删除它, 然后重新运行本程序。")});
      EXPECT_EQ(game_.Snapshot(), before);
      EXPECT_TRUE(fs::exists(fs::symlink_status(journal)));
      EXPECT_EQ(game_.Read("../" + outside.filename().string() + "/Journal.txt"), ours);
      EXPECT_FALSE(worker.busy());
    }
    fs::remove_all(folder);
  }
  fs::remove_all(outside);
}

// A tool folder of a name GBK cannot write: the box names the record within it, never with the
// bytes the system's own form of such a name is kept in.
TEST_F(UpdateTest, ARecordInAToolFolderGbkCannotNameIsNamedWithinIt) {
  const fs::path tool = fs::path(game_.dir().path()) / "Tool j\xC3\xB6rg";
  fs::create_directories(tool / "UpdateBackup");
  std::ofstream(tool / "UpdateBackup" / "Journal.txt", std::ios::binary) << "not ours\n";
  const GameFolder::Tree before = game_.Snapshot();
  EXPECT_EQ(RestartTool(SystemPathFromNative(tool.string())),
            UpdateWorker::Outcome::kVersionCheckFailed);
  EXPECT_EQ(ui_.boxes,
            std::vector<std::string>{"UpdateBackup\\Journal.txt" +
                                     Gbk("不是本程序写下的更新记录, 游戏文件没有被改动。 "
                                         "请删除它, 然后重新运行本程序。")});
  EXPECT_EQ(game_.Snapshot(), before);
}

}  // namespace
