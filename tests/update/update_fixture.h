#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "pack/pack_format.h"
#include "platform/env.h"
#include "support/platform/gbk.h"
#include "support/update/game_folder.h"
#include "support/update/recording_update_ui.h"
#include "support/update/sleep_recording_env.h"
#include "update/update_worker.h"

// The folder clean-ups the worker asked for, as "<folder>|<executable>".
inline std::vector<std::string>& CleanupRequests() {
  static std::vector<std::string> requests;
  return requests;
}

inline bool RecordCleanup(const char* folder, const char* executableName) {
  CleanupRequests().push_back(std::string(folder) + "|" + executableName);
  return true;
}

inline std::string Numbered(const char* format, int value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Members "Root_NNNN.pls" (the lines, CR LF) and "Root_NNNN.dat" (a pack of the files).
inline GameFolder::Members RootMembers(int target, const std::vector<std::string>& lines,
                                       const GameFolder::Members& files) {
  return {{Numbered("Root_%04d.pls", target), CrLfLines(lines)},
          {Numbered("Root_%04d.dat", target), NamedPack(files)}};
}

// Members "Patch_NNNN.pls" and "Patch_NNNN.dat" (an update pack of the entries).
inline GameFolder::Members PatchMembers(int target, const GameFolder::Members& entries,
                                        CodecType codec = kCodecStore) {
  return {{Numbered("Patch_%04d.pls", target), "patch list"},
          {Numbered("Patch_%04d.dat", target), NamedPack(entries, codec, kPackMagicUpdate)}};
}

// Events of the recording user interface: an information box of the update, a status line.
inline std::string Box(const std::string& utf8) {
  return "box " + Gbk("OrvaneOnline更新程序") + "|" + Gbk(utf8);
}
inline std::string Status(const std::string& utf8) { return "status " + Gbk(utf8); }

inline GameFolder::Members Join(GameFolder::Members a, const GameFolder::Members& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A game folder, the tool's folder as the current directory, an environment that records sleeps,
// a recording user interface and a worker constructed in the tool's folder.
class UpdateTest : public ::testing::Test {
 protected:
  UpdateTest() : UpdateTest("") {}
  // The game root is the folder `rootName` below the temporary folder (see GameFolder).
  explicit UpdateTest(const std::string& rootName) : game_(rootName), scopedEnv_(&env_) {
    CleanupRequests().clear();
    game_.EnterTool();
    worker_ = std::make_unique<UpdateWorker>(game_.SystemToolPath());
    worker_->SetUi(&ui_);
    worker_->SetFolderCleanup(&RecordCleanup);
  }

  // Runs the whole update on the test's thread; the result code, or 1 when the version check
  // stopped it.
  int RunUpdate() {
    worker_->Run();
    if (worker_->outcome() == UpdateWorker::Outcome::kVersionCheckFailed) return 1;
    return worker_->resultCode();
  }
  // A fresh start of the tool in its folder (or in `toolFolder`, in the system's form), its
  // reports in a fresh ui_: its outcome.
  UpdateWorker::Outcome RestartTool(const std::string& toolFolder = "") {
    ui_ = RecordingUpdateUi();
    UpdateWorker worker(toolFolder.empty() ? game_.SystemToolPath() : toolFolder);
    worker.SetUi(&ui_);
    worker.SetFolderCleanup(&RecordCleanup);
    worker.Run();
    return worker.outcome();
  }
  // The names of the tool's folder the update deleted (or tried to), in order.
  std::vector<std::string> DeletedFromTool() const {
    const std::string prefix = game_.SystemToolPath() + "\\";
    std::vector<std::string> names;
    for (const std::string& path : env_.removals) {
      if (path.rfind(prefix, 0) == 0) names.push_back(path.substr(prefix.size()));
    }
    return names;
  }
  // The events from the first one that starts with `prefix` on.
  std::vector<std::string> EventsFrom(const std::string& prefix) const {
    for (size_t i = 0; i < ui_.events.size(); ++i) {
      if (ui_.events[i].rfind(prefix, 0) == 0) {
        return std::vector<std::string>(ui_.events.begin() + static_cast<long>(i),
                                        ui_.events.end());
      }
    }
    return {};
  }

  // The results the user interface was told, in order.
  std::vector<std::string> Results() const {
    std::vector<std::string> results;
    for (const std::string& event : ui_.events) {
      if (event.rfind("result ", 0) == 0) results.push_back(event);
    }
    return results;
  }
  // The run's last events: its one result, then the box that tells it, then the close request.
  void ExpectEnd(const char* result, const std::string& finalBox) {
    EXPECT_EQ(Results(), std::vector<std::string>{result});
    ASSERT_GE(ui_.events.size(), 3u);
    const std::vector<std::string> end(ui_.events.end() - 3, ui_.events.end());
    EXPECT_EQ(end, (std::vector<std::string>{result, Box(finalBox), "close"}));
  }

  // The end of an update a stage stopped: the stage's box (`message`, UTF-8), then the failure
  // box, and a game root as it was before.
  void ExpectFailedWithRootAsBefore(const std::string& message, const GameFolder::Tree& before) {
    EXPECT_EQ(worker_->outcome(), UpdateWorker::Outcome::kFailed);
    EXPECT_EQ(ui_.boxes, (std::vector<std::string>{Gbk(message), Gbk("更新失败！")}));
    ExpectEnd("result failed", "更新失败！");
    EXPECT_EQ(game_.Snapshot(), before);
    EXPECT_FALSE(game_.Exists("MendwellRecord"));
    EXPECT_FALSE(game_.ToolExists("UpdateBackup"));
  }
  // The end of an update that succeeded: the success box alone.
  void ExpectSucceeded() {
    EXPECT_EQ(worker_->outcome(), UpdateWorker::Outcome::kSucceeded);
    EXPECT_EQ(ui_.boxes, std::vector<std::string>{Gbk("更新成功！")});
    ExpectEnd("result ok", "更新成功！");
    EXPECT_FALSE(game_.Exists("MendwellRecord"));
    EXPECT_FALSE(game_.ToolExists("UpdateBackup"));
  }

  GameFolder game_;
  SleepRecordingEnv env_;
  ScopedEnv scopedEnv_;
  RecordingUpdateUi ui_;
  std::unique_ptr<UpdateWorker> worker_;
};
