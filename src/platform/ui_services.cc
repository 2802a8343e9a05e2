/*
 * Keeps a plain pointer to the installed services without owning them; a null previous value means
 * the default was in use.
 */
#include "platform/ui_services.h"

UiServices* DefaultUiServices();  // one per platform implementation

namespace {
UiServices* g_installed = nullptr;
}

UiServices* CurrentUiServices() {
  return g_installed != nullptr ? g_installed : DefaultUiServices();
}

UiServices* InstallUiServices(UiServices* services) {
  UiServices* previous = g_installed;
  g_installed = services;
  return previous;
}
