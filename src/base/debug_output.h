#pragma once
#include "base/printf_format.h"
#include "platform/ui_services.h"

// Finds the viewer window and keeps its handle; null when none is found. Until a viewer is
// attached, DebugPrint drops every line without formatting it.
WindowHandle AttachDebugViewer(const char* className, const char* title);
// The owner window of error boxes; null at start.
void SetErrorBoxOwner(WindowHandle window);

// Sends one formatted line (cut to 255 characters) to the viewer.
void DebugPrint(const char* format, ...) MW_PRINTF_FORMAT(1, 2);
// Formats a line (cut to 259 characters), sends it to DebugPrint and shows it in a modal message
// box with no caption. Returns when the user has closed the box.
void ErrorBox(const char* format, ...) MW_PRINTF_FORMAT(1, 2);
// Reports "Assert failed in <file>, line = <line>" through both and ends the process with code 1.
[[noreturn]] void AssertFailed(const char* sourceFile, int line);
