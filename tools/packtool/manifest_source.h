#pragma once
#include <string>

#include "update/update_manifest.h"

// Reads the manifest of an update from what the command line names: a package file
// "ManualUpdate_NNNN_to_MMMM.mup" (its member "Manifest_MMMM.txt"), or a tool folder holding one
// "Manifest_MMMM.txt" of its own or, failing that, one such package. The manifest's version must
// be MMMM. False with the cause; *source names what was read.
bool LoadManifest(const std::string& arg, UpdateManifest* manifest, std::string* source,
                  std::string* error);
