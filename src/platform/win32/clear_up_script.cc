#include "platform/win32/clear_up_script.h"

std::string ClearUpScriptText(const char* executableName) {
  // In double quotes, so that a name with blanks stays one argument.
  const std::string exe = std::string("\"") + executableName + "\"";
  return "@echo off\r\n"
         ":loopCheck\r\n"
         "del /F /Q " +
         exe +
         "\r\n"
         "if exist " +
         exe +
         " GOTO loopCheck\r\n"
         "\r\n"
         "del /F /Q *.*\r\n";
}
