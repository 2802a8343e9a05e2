/*
 * Tries out a freshly written package: the old game is copied to a temporary folder, the package
 * goes into a tool folder inside that copy, the update job runs there within this process, and the
 * outcome is loaded as a game tree and compared with the new one. Each step works on what the step
 * before left in the copy. A step that cannot be done ends the check at once, whereas differences
 * are printed and counted as they are found, so that one run can show many.
 */
#include "package_check.h"

#include <cstdio>
#include <filesystem>
#include <random>

#include "base/file_source.h"
#include "game_diff.h"
#include "manifest_report.h"
#include "manifest_source.h"
#include "platform/env.h"
#include "platform/no_sleep_env.h"
#include "platform/text_encoding.h"
#include "progress_bar.h"
#include "tool_paths.h"
#include "update/package_layout.h"
#include "update/update_ui.h"
#include "update/update_worker.h"

namespace {

namespace fs = std::filesystem;

// The preferred name of the tool folder inside the copy; CheckPackage adds a number when it is
// taken.
constexpr char kCheckToolFolder[] = "PackageCheck";

// The update job's user interface for the check: the bar on the terminal, the texts kept to be
// shown when the update fails.
class CheckUi final : public UpdateUi {
 public:
  // The job's texts are GBK and are kept as UTF-8; they are printed only if the job fails.
  void SetStatus(const char* text) override { texts_.push_back(GbkToUtf8(text)); }
  void ShowMessage(const char* text, const char*, BoxIcon) override {
    texts_.push_back(GbkToUtf8(text));
  }
  void SetProgressRange(int lower, int upper) override {
    lower_ = lower;
    upper_ = upper;
  }
  void SetProgressPosition(int position) override {
    // Shifts the range to start at zero: with a range of 50 to 150, position 75 is shown as 25 of
    // 100.
    bar_.Show(static_cast<uint32_t>(position - lower_), static_cast<uint32_t>(upper_ - lower_));
  }
  // The check's own result is the comparison that follows.
  void ShowResult(bool) override {}
  void RequestClose() override {}
  const std::vector<std::string>& texts() const { return texts_; }

 private:
  ProgressBar bar_;
  std::vector<std::string> texts_;
  int lower_ = 0;
  int upper_ = 100;
};

// A fresh folder below the system's temporary folder, removed with everything in it at the end.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::error_code failure;
    const fs::path base = fs::temp_directory_path(failure);
    std::random_device random;
    // create_directory returns false for a folder that already exists, so a name in use leads to
    // another random one, and the destructor only ever removes a folder made here. After 100
    // attempts without success path_ stays empty, which CheckPackage tests.
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      const fs::path candidate = base / ("packtool-check-" + std::to_string(random()));
      if (fs::create_directory(candidate, failure)) path_ = candidate;
    }
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    // A destructor must not throw, so an error goes into a code that is dropped.
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  // Two objects with the same path would let the first one destroyed delete the folder under the
  // other.
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Copies the files and folders below `from` into the new folder `to`. Links and special files stay
// behind, as the walk of the tree passed them by (and said so), but for the update job's own files
// in the root: those are read by name, through a link too.
bool CopyTree(const fs::path& from, const fs::path& to, std::error_code& failure) {
  fs::create_directory(to, failure);
  fs::recursive_directory_iterator walk(from, failure);
  // The walk gives a folder before its contents, so the parent of each copied file has been made
  // by the time the file's turn comes.
  for (const fs::recursive_directory_iterator end; !failure && walk != end;
       walk.increment(failure)) {
    // symlink_status describes the link itself, so a link to a folder is not taken for a folder.
    const fs::file_type type = walk->symlink_status(failure).type();
    // Depth 0 is the root of the tree; a file of the same name further down gets no exception.
    const bool controlFile =
        walk.depth() == 0 && IsGameControlFile(walk->path().filename().string());
    const fs::path copy = to / walk->path().lexically_relative(from);
    if (type == fs::file_type::directory) {
      fs::create_directory(copy, failure);
    } else if (type == fs::file_type::regular || controlFile) {
      // copy_file follows a link, so a linked control file becomes a regular file in the copy, and
      // changing it there leaves the original alone.
      fs::copy_file(walk->path(), copy, failure);
    }
  }
  return !failure;
}

// Runs the update job in `toolFolder` on this thread, without its pauses, and puts the process's
// current directory and the base library's settings back afterwards.
bool ApplyPackage(const fs::path& toolFolder, CheckUi* ui, int* resultCode) {
  std::string toolName;
  std::string error;
  std::string previous;
  // UTF-8, as every command-line path is carried (the narrow form is the ANSI code page's).
  const std::u8string utf8 = toolFolder.u8string();
  // The old directory must be known before the new one is set, or there would be no way back. When
  // one of these three steps fails the job never runs, and *resultCode keeps the caller's value.
  if (!ToLibraryName(std::string(utf8.begin(), utf8.end()), &toolName, &error) ||
      !CurrentEnv()->GetCurrentDir(&previous) ||
      !CurrentEnv()->SetCurrentDir(SystemPath(toolName).c_str()))
    return false;
  // The tool folder as the system names it in full, as a tool started there finds it.
  std::string toolFolderPath;
  if (!CurrentEnv()->GetCurrentDir(&toolFolderPath)) toolFolderPath.clear();
  const int32_t source = CurrentFileSource();
  bool succeeded = false;
  {
    // Declaration order matters: at the closing brace the worker goes first, then scoped, then the
    // env it points to. All three are gone before the settings are put back.
    NoSleepEnv env(CurrentEnv());
    ScopedEnv scoped(&env);
    UpdateWorker worker(toolFolderPath);
    worker.SetUi(ui);
    worker.SetFolderCleanup(nullptr);
    worker.Run();
    succeeded = worker.outcome() == UpdateWorker::Outcome::kSucceeded;
    *resultCode = worker.resultCode();
  }
  // Done whether the job succeeded or not. On Windows a folder that is a process's current
  // directory cannot be deleted, so staying there would also keep the temporary folder from being
  // removed.
  CurrentEnv()->SetCurrentDir(previous.c_str());
  SelectFileSource(source);
  UseAbsoluteNames();
  return succeeded;
}

// Every difference passes through here, so the final count equals the number of difference lines
// printed.
void Difference(int* count, const std::string& text) {
  ++*count;
  PrintError("check", text);
}

void Differences(int* count, const char* what, const std::vector<std::string>& names) {
  for (const std::string& name : names) Difference(count, what + GbkToUtf8(name.c_str()));
}

// The updated copy must match every record of the package's manifest.
bool CheckManifest(const std::string& packageFolder, int32_t target, const fs::path& game,
                   int* count) {
  const std::string package = PackageLayout::PackageName(target);
  UpdateManifest manifest;
  std::string source;
  std::string error;
  // The manifest is read back from the written package rather than taken from memory, so that its
  // way into the pack and out again is tested too.
  if (!LoadManifest(packageFolder + "/" + package, &manifest, &source, &error)) {
    PrintError("check", error);
    return false;
  }
  const std::u8string utf8 = game.u8string();
  const int mismatches = ReportManifestMismatches(
      std::string(utf8.begin(), utf8.end()), manifest,
      [&](const std::string& text) { Difference(count, "manifest: " + text); }, &error);
  // A negative result means that no comparison could be made, which ends the check; mismatches
  // themselves only raise *count and still return true.
  if (mismatches < 0) {
    PrintError("check", error);
    return false;
  }
  return true;
}

}  // namespace

int CheckPackage(const PackageOptions& options, const GameTree& newTree,
                 const GameVersions& newVersions) {
  TemporaryFolder temporary;
  if (temporary.path().empty()) {
    PrintError("check", "cannot make a temporary folder");
    return kExitFailure;
  }
  const fs::path game = temporary.path() / "game";
  std::error_code failure;
  if (!CopyTree(options.oldGame, game, failure)) {
    PrintError("check", "cannot copy " + options.oldGame + ": " + failure.message());
    return kExitFailure;
  }
  std::string toolFolder = kCheckToolFolder;
  // Takes PackageCheck or the first free name of PackageCheck2, PackageCheck3 and so on, so that
  // the package does not land among the game's own files.
  for (int n = 2; fs::exists(game / toolFolder); ++n)
    toolFolder = kCheckToolFolder + std::to_string(n);
  fs::create_directory(game / toolFolder, failure);
  for (const auto& item : fs::directory_iterator(options.outputFolder, failure)) {
    const std::string name = item.path().filename().string();
    if (PackageLayout::IsPackageFileName(name))
      fs::copy_file(item.path(), game / toolFolder / name, failure);
    // The next copy_file would clear the code on success and hide this failure.
    if (failure) break;
  }
  if (failure) {
    PrintError("check", "cannot copy the package: " + failure.message());
    return kExitFailure;
  }

  std::printf("check: applying the package to a copy of %s\n", options.oldGame.c_str());
  CheckUi ui;
  int resultCode = 0;
  const bool applied = ApplyPackage(game / toolFolder, &ui, &resultCode);
  if (!applied) {
    for (const std::string& text : ui.texts()) PrintError("check", "update job: " + text);
    PrintError("check", "the update job failed with code " + std::to_string(resultCode));
    return kExitFailure;
  }

  std::vector<std::string> toolFolders = options.toolFolders;
  // NEW has no such folder, so Load is told of it along with the user's tool folders.
  toolFolders.push_back(toolFolder);
  GameTree appliedTree;
  std::string error;
  InstalledVersions appliedVersions;
  GameDiff diff;
  // The updated copy stands in the place of OLD here: "added" is what the copy lacks, "removed"
  // what it has beyond NEW. Root files gone from NEW, of which RunPackage merely warned, therefore
  // count as differences and fail the check if they are still in the copy.
  if (!appliedTree.Load(game.string(), toolFolders, &error) ||
      !appliedVersions.Load(appliedTree, &error) ||
      !diff.Compare(appliedTree, newTree, false, &error)) {
    PrintError("check", error);
    return kExitFailure;
  }
  int count = 0;
  Differences(&count, "only in NEW: ", diff.roots().added);
  Differences(&count, "differs from NEW: ", diff.roots().changed);
  Differences(&count, "not in NEW: ", diff.roots().removed);
  // Each key list counts as one difference, however long: 30 changed entries add 1 to the count
  // and show 20 keys.
  const PackEntryDiff& entries = diff.entries();
  if (!entries.added.empty())
    Difference(&count, "Patch.dat lacks NEW's entries " + KeyListText(entries.added, 20));
  if (!entries.changed.empty())
    Difference(&count, "Patch.dat entries differ from NEW's: " + KeyListText(entries.changed, 20));
  if (!entries.removed.empty())
    Difference(&count, "Patch.dat entries not in NEW: " + KeyListText(entries.removed, 20));
  if (diff.oldHasPack() != diff.newHasPack())
    Difference(&count, "Patch.dat is in only one of the trees");
  // Compared in the same text form that the message prints, so a mismatch can be seen in the line.
  if (VersionsText(appliedVersions) != VersionsText(newVersions))
    Difference(&count, "versions after the update: " + VersionsText(appliedVersions) +
                           "; NEW: " + VersionsText(newVersions));
  for (const char* ini : {PackageLayout::kServerIni, PackageLayout::kUpdateIni}) {
    const std::vector<std::string> keys =
        OtherIniDifferences(appliedTree, newTree, ini, ini == PackageLayout::kServerIni);
    for (const std::string& key : keys)
      Difference(&count, std::string(ini) + " differs from NEW's: " + GbkToUtf8(key.c_str()));
  }
  // False means the manifest could not be read or compared; the differences found earlier have
  // been printed by then, only their total is missing.
  if (options.manifest && !CheckManifest(options.outputFolder, newVersions.version, game, &count))
    return kExitFailure;
  if (count > 0) {
    PrintError("check", std::to_string(count) + " differences between the updated copy and NEW");
    return kExitFailure;
  }
  std::printf("check: the updated copy matches %s%s\n", options.newGame.c_str(),
              options.manifest ? " and the package's manifest" : "");
  return kExitSuccess;
}
