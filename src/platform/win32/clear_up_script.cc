#include "platform/win32/clear_up_script.h"

std::string ClearUpScriptText(const char* executableName) {
  // In double quotes, so that a name with blanks stays one argument.
  const std::string exe = std::string("\"") + executableName + "\"";
  // del deletes the files inside a folder it is given by name, and passes folders by when it is
  // given a pattern. The name with '*' after it matches the executable (and the files whose names
  // begin with it, which the last line deletes all the same) but never empties a folder, or a
  // link to one, that stands under the executable's name.
  const std::string exePattern = std::string("\"") + executableName + "*\"";
  return "@echo off\r\n"
         ":loopCheck\r\n"
         "del /F /Q " +
         exePattern +
         "\r\n"
         "if exist " +
         exe +
         " GOTO loopCheck\r\n"
         "\r\n"
         "del /F /Q *.*\r\n";
}
