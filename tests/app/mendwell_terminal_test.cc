// mendwell on a terminal: the window is redrawn in place, message boxes are framed and wait for
// Enter, and a window left open after a failed version check waits until the user closes it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "codec/codec.h"
#include "pack/pack_format.h"
#include "pack/pack_writer.h"
#include "support/base/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr char kMendwell[] = MW_MENDWELL_PATH;

// The program on the far side of a pseudo-terminal, started in a folder.
class TerminalRun {
 public:
  TerminalRun(const std::string& folder, const std::string& runtime) {
    std::string program = kMendwell;
    std::string lock = "XDG_RUNTIME_DIR=" + runtime;
    pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      if (::chdir(folder.c_str()) != 0) ::_exit(126);
      ::unsetenv("DISPLAY");
      ::putenv(lock.data());
      ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~TerminalRun() {
    if (pid_ > 0 && status_ < 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }

  bool started() const { return pid_ > 0; }
  const std::string& output() const { return output_; }

  // Reads until the output holds `text` (true) or the time is up.
  bool WaitFor(const std::string& text, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (output_.find(text) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return false;
    }
    return true;
  }
  void Type(const std::string& keys) {
    ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // The exit status once the program has ended within the time, else -1.
  int Wait(int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (status_ < 0) {
      int raw = 0;
      if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        break;
      }
      if (std::chrono::steady_clock::now() >= end) return -1;
      ReadSome(20);
    }
    while (ReadSome(50)) {
    }
    return status_;
  }

 private:
  bool ReadSome(int timeoutMs) {
    struct pollfd item = {master_, POLLIN, 0};
    if (::poll(&item, 1, timeoutMs) <= 0) return false;
    char buffer[4096];
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    output_.append(buffer, static_cast<size_t>(n));
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  int status_ = -1;
  std::string output_;
};

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MendwellTerminalTest : public ::testing::Test {
 protected:
  // A game whose package holds nothing to install: the update only raises the version.
  fs::path BuildGame(const char* updateIni) {
    const fs::path root = fs::path(temp_.path()) / "game";
    WriteFile(root / "Server.Ini",
              "[Environment]\r\nUpdate Version=124\r\nUpdate RootVer=3\r\nUpdate "
              "ToolVer=4\r\nUpdate AppeVer=5\r\n");
    if (updateIni != nullptr) WriteFile(root / "Update.Ini", updateIni);
    WriteFile(root / "tool" / "ManualUpateVer.txt", "125");
    WriteFile(root / "tool" / "ManualUpdateFileList.txt", "\r\n");
    // A package without entries; its members are never looked for.
    std::string error;
    const std::string package = PackWriter(kCodecZlib, kPackMagicUpdate).Build(&error);
    EXPECT_FALSE(package.empty()) << error;
    WriteFile(root / "tool" / "ManualUpdate_0124_to_0125.mup", package);
    return root;
  }

  TempDir temp_;
};

TEST_F(MendwellTerminalTest, RedrawsInPlaceAndWaitsForEnterAtABox) {
  const fs::path root = BuildGame("[Config]\r\nUpdateApp=Updater.exe\r\n");
  TerminalRun run((root / "tool").string(), temp_.path());
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.WaitFor("[确定] 按 Enter 确定", 20000)) << run.output();
  const std::string& out = run.output();
  EXPECT_EQ(out.rfind("OrvaneOnline 离线更新工具(V1.0)\r\n请稍候...\r\n[", 0), 0u) << out;
  // The status line and the bar are drawn again over themselves.
  EXPECT_NE(out.find("\r\x1B[1A\x1B[J正在验证版本信息...\r\n["), std::string::npos) << out;
  EXPECT_NE(out.find("更新成功, 当前版本为:125.\r\n[" + std::string(50, '#') + "] 100%"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("+-[ OrvaneOnline更新程序 ]"), std::string::npos) << out;
  EXPECT_NE(out.find("| 更新成功！"), std::string::npos) << out;
  // The box waits: nothing is deleted and the program runs on until Enter.
  EXPECT_EQ(run.Wait(500), -1);
  EXPECT_TRUE(fs::exists(root / "tool" / "ManualUpateVer.txt"));
  run.Type("\r");
  EXPECT_EQ(run.Wait(20000), 0) << run.output();
  EXPECT_FALSE(fs::exists(root / "tool" / "ManualUpateVer.txt"));
  EXPECT_NE(ReadFile(root / "Server.Ini").find("Update Version=125"), std::string::npos);
}

TEST_F(MendwellTerminalTest, AFailedVersionCheckLeavesTheWindowOpenUntilClosed) {
  const fs::path root = BuildGame(nullptr);  // no "Update.Ini"
  TerminalRun run((root / "tool").string(), temp_.path());
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.WaitFor("| 无法打开Update.Ini, 更新失败！", 20000)) << run.output();
  run.Type("\r");
  ASSERT_TRUE(run.WaitFor("按 Enter 或 Ctrl-C 关闭", 20000)) << run.output();
  EXPECT_NE(run.output().find("无法验证客户端版本信息！"), std::string::npos) << run.output();
  EXPECT_EQ(run.Wait(500), -1);
  run.Type("\r");
  EXPECT_EQ(run.Wait(20000), 1) << run.output();
  // Nothing was deleted.
  EXPECT_TRUE(fs::exists(root / "tool" / "ManualUpateVer.txt"));
  EXPECT_TRUE(fs::exists(root / "tool" / "ManualUpdate_0124_to_0125.mup"));
}

}  // namespace
