// Fuzzes the whole update in a game folder of its own. The input is five parts: four that begin
// with a 2-byte little-endian length ("ManualUpateVer.txt", "ManualUpdateFileList.txt",
// "Server.Ini" or empty for the standard one, "Patch.dat"), and the package (the rest). The user
// interface never blocks and the sleeps return at once. Afterwards "Patch.dat" must be its old
// bytes unless the update succeeded, and nothing may have been written outside the game root.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/little_endian.h"
#include "fuzz_folder.h"
#include "pack/pack_file.h"
#include "platform/env.h"
#include "update/update_ui.h"
#include "update/update_worker.h"

namespace {

namespace fs = std::filesystem;

class SilentUi final : public UpdateUi {
 public:
  void SetStatus(const char*) override {}
  void ShowMessage(const char*, const char*, BoxIcon) override {}
  void SetProgressRange(int lower, int upper) override {
    lower_ = lower;
    upper_ = upper;
  }
  void SetProgressPosition(int position) override { position_ = position; }
  int ProgressPosition() override { return position_; }
  void ProgressRange(int* lower, int* upper) override {
    *lower = lower_;
    *upper = upper_;
  }
  void RequestClose() override {}

 private:
  int lower_ = 0;
  int upper_ = 100;
  int position_ = 0;
};

// The platform's environment without sleeps.
class NoSleepEnv final : public Env {
 public:
  std::unique_ptr<PlatformFile> OpenRead(const char* path) override {
    return base_->OpenRead(path);
  }
  std::unique_ptr<PlatformFile> Create(const char* path) override { return base_->Create(path); }
  std::unique_ptr<PlatformFile> OpenAlways(const char* path) override {
    return base_->OpenAlways(path);
  }
  bool SetNormalAttributes(const char* path) override { return base_->SetNormalAttributes(path); }
  bool RemoveFile(const char* path) override { return base_->RemoveFile(path); }
  bool RenameReplace(const char* from, const char* to) override {
    return base_->RenameReplace(from, to);
  }
  bool GetCurrentDir(std::string* out) override { return base_->GetCurrentDir(out); }
  bool SetCurrentDir(const char* path) override { return base_->SetCurrentDir(path); }
  bool NameExists(const char* pattern) override { return base_->NameExists(pattern); }
  bool CreateFolder(const char* path) override { return base_->CreateFolder(path); }
  DriveType DriveTypeOf(char letter) override { return base_->DriveTypeOf(letter); }
  bool ExecutablePath(std::string* out) override { return base_->ExecutablePath(out); }
  void SleepMs(int) override {}

 private:
  Env* base_ = Env::Default();
};

// Takes a part with a 2-byte length (cut to what is there).
std::string TakePart(const uint8_t*& data, size_t& size) {
  if (size < 2) {
    size = 0;
    return {};
  }
  const size_t length = std::min<size_t>(LoadLE16(data), size - 2);
  std::string part(reinterpret_cast<const char*>(data + 2), length);
  data += 2 + length;
  size -= 2 + length;
  return part;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static NoSleepEnv env;
  static ScopedEnv scoped(&env);
  fuzz_folder::EnterOnce("/tmp/mendwell-update-fuzz-");
  const fs::path top = fuzz_folder::Folder();
  const fs::path game = top / "game";
  const fs::path tool = game / "Tool";

  const std::string version = TakePart(data, size);
  const std::string fileList = TakePart(data, size);
  std::string serverIni = TakePart(data, size);
  const std::string patch = TakePart(data, size);
  const std::string package(reinterpret_cast<const char*>(data), size);
  if (serverIni.empty()) {
    serverIni =
        "[Environment]\r\nUpdate Version=124\r\nUpdate RootVer=1\r\nUpdate ToolVer=1\r\n"
        "Update AppeVer=1\r\n";
  }

  std::error_code ignored;
  fs::current_path(top);
  fs::remove_all(game, ignored);
  fs::create_directories(tool);
  WriteFile(game / "Server.Ini", serverIni);
  WriteFile(game / "Update.Ini", "[Config]\r\nUpdateApp=Updater.exe\r\n");
  WriteFile(game / "Patch.dat", patch);
  WriteFile(tool / "ManualUpateVer.txt", version);
  WriteFile(tool / "ManualUpdateFileList.txt", fileList);
  WriteFile(tool / "ManualUpdate_0124_to_0125.mup", package);

  fs::current_path(tool);
  SilentUi ui;
  bool succeeded = false;
  {
    UpdateWorker worker;
    worker.SetUi(&ui);
    worker.SetFolderCleanup(nullptr);
    worker.Run();
    succeeded = worker.outcome() == UpdateWorker::Outcome::kSucceeded;
  }
  fs::current_path(top);
  const std::string after = ReadWhole(game / "Patch.dat");
  if (after != patch) {
    PackFile pack;
    if (!succeeded || pack.Open("game\\Patch.dat") != 1) std::abort();
  }
  // Nothing outside the game root.
  for (const auto& item : fs::directory_iterator(top)) {
    if (item.path().filename() != "game") std::abort();
  }
  return 0;
}
