#pragma once
#include <functional>
#include <string>

#include "update/update_manifest.h"

// Compares an installed game (its root folder as given on the command line) with a manifest,
// changing nothing, as the update job does after an update (ManifestCheck). Each mismatch goes to
// `report` as one text. The count of mismatches, or -1 with the cause when the game root cannot
// be named.
int ReportManifestMismatches(const std::string& gameRootArg, const UpdateManifest& manifest,
                             const std::function<void(const std::string&)>& report,
                             std::string* error);
