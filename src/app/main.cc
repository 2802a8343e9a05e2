// mendwell: applies an offline update package to the installed game, in a console.
#include "app/command_line.h"
#include "app/terminal_app.h"
#include "codec/codec_ini_packer.h"

int main(int argc, char** argv) {
  InstallCodecIniPacker();
  const Command command = ParseCommandLine(argc, argv);
  if (command != Command::kRun) return PrintCommandAnswer(command, argc > 0 ? argv[0] : nullptr);
  TerminalApp app;
  return app.Run();
}
