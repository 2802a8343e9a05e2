/*
 * Holds the process-wide packer pointer, null until one is installed.
 */
#include "base/ini_packer.h"

namespace {
IniPacker* g_iniPacker = nullptr;
}

IniPacker* CurrentIniPacker() { return g_iniPacker; }

void InstallIniPacker(IniPacker* packer) { g_iniPacker = packer; }
