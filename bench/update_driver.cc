// Runs the whole update job on the calling thread in a tool folder, without a user interface and
// without its fixed sleeps, as the update benchmark measures it. Prints the result code; exit
// code 0 on success.
//
// Usage: update_driver <tool folder>
#include <cstdio>
#include <string>

#include "codec/codec_ini_packer.h"
#include "platform/native_names.h"
#include "platform/no_sleep_env.h"
#include "update/headless_update_ui.h"
#include "update/update_worker.h"

int main(int argc, char** argv) {
  InstallCodecIniPacker();
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <tool folder>\n", argv[0]);
    return 2;
  }
  const std::string toolFolder = SystemPathFromNative(argv[1]);
  if (toolFolder.empty()) return 2;
  NoSleepEnv env;
  ScopedEnv scoped(&env);
  HeadlessUpdateUi ui;
  UpdateWorker worker(toolFolder);
  worker.SetUi(&ui);
  worker.SetFolderCleanup(nullptr);
  worker.Run();
  std::printf("%d\n", worker.resultCode());
  return worker.outcome() == UpdateWorker::Outcome::kSucceeded ? 0 : 1;
}
