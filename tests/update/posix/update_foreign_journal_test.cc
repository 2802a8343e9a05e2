// Journals no update wrote, where a player or another program left them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>

#include "update/update_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr char kJournal[] = "UpdateBackup/Journal.txt";

class ForeignJournalTest : public UpdateTest {
 protected:
  void WriteJournal(const std::string& text) { game_.WriteTool(kJournal, text); }
};

// A journal no update wrote (the header comes first and whole, before anything changes) stops the
// tool with a message naming it and what to do, and nothing is touched: not the game, not the
// journal, not what a link in its place points to. A FIFO is never waited on.
TEST_F(ForeignJournalTest, AJournalNoUpdateWroteIsNamedAndNothingChanges) {
  const fs::path tool = game_.ToolPath();
  const fs::path outside = fs::path(game_.dir().path()).parent_path() /
                           (fs::path(game_.dir().path()).filename().string() + "-outside");
  const std::string ours = "MWJOURNAL2 125 -1 -1 125\nF 0 0 New.dll\n";
  const struct {
    const char* label;
    std::function<void()> plant;
  } cases[] = {
      {"no header", [&] { WriteJournal("F 0 0 New.dll\n"); }},
      {"garbage", [&] { WriteJournal(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)); }},
      {"empty", [&] { WriteJournal(""); }},
      {"header cut short", [&] { WriteJournal("MWJOURNAL2 125 -1\nF 0 0 New.dll\n"); }},
      {"header number overflows",
       [&] { WriteJournal("MWJOURNAL2 99999999999 -1 -1 125\nF 0 0 New.dll\n"); }},
      {"over 64 MiB",
       [&] {
         WriteJournal(ours);
         fs::resize_file(tool / kJournal, (uint64_t{64} << 20) + 1);
       }},
      {"a FIFO",
       [&] {
         fs::create_directories(tool / "UpdateBackup");
         ASSERT_EQ(::mkfifo((tool / kJournal).c_str(), 0644), 0);
       }},
      {"a link to a journal elsewhere",
       [&] {
         fs::create_directories(tool / "UpdateBackup");
         fs::create_symlink(outside / "Journal.txt", tool / kJournal);
       }},
      {"its folder a link to one elsewhere",
       [&] { fs::create_directory_symlink(outside, tool / "UpdateBackup"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(outside);
    fs::create_directories(outside);
    { std::ofstream(outside / "Journal.txt", std::ios::binary) << ours; }
    fs::remove_all(tool / "UpdateBackup");
    game_.Write("New.dll", "new dll");
    c.plant();
    const GameFolder::Tree before = game_.Snapshot();
    ui_.boxes.clear();
    game_.EnterTool();
    UpdateWorker worker;
    worker.SetUi(&ui_);
    worker.SetFolderCleanup(&RecordCleanup);
    worker.Run();
    EXPECT_EQ(worker.outcome(), UpdateWorker::Outcome::kVersionCheckFailed);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_NE(
        ui_.boxes[0].find("Journal.txt" + Gbk("不是本程序写下的更新记录, 游戏文件没有被改动。 "
                                              "请删除它, 然后重新运行本程序。")),
        std::string::npos)
        << ui_.boxes[0];
    EXPECT_EQ(game_.Snapshot(), before);
    EXPECT_TRUE(fs::exists(fs::symlink_status(tool / kJournal)));
    EXPECT_EQ(game_.Read("../" + outside.filename().string() + "/Journal.txt"), ours);
    EXPECT_FALSE(worker.busy());
  }
  fs::remove_all(outside);
}

}  // namespace
