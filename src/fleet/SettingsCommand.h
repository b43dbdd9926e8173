#pragma once

#include "fleet/DeviceList.h"
#include "fleet/FleetOptions.h"
#include "fleet/FleetReport.h"

#include <string>
#include <vector>

// `settings DIR`: every device's settings as DIR/<device label>.settings, one
// "Page / Setting = value" line each (see SettingsText), written atomically with mode 0600.
// Secrets show as a salted digest (the salt made on first use in DIR/.settings-salt, mode
// 0600) unless options.withSecrets. A device that fails keeps its previous file. An outcome
// says "added", "changed" or "unchanged" against the previous file (with history: the last
// commit). With options.history DIR is a Git repository (made when missing) and the run's
// changed files become one commit; a run that is stopped writes and commits nothing.
// False (with the reason) when the run cannot start at all.
bool RunSettings(const std::vector<FleetDevice>& devices, const std::string& folder, const FleetOptions& options,
                 std::vector<DeviceOutcome>& outcomes, std::string& error);

// The salt of the folder's digests, made (random, mode 0600) when missing.
bool FolderSalt(const std::string& folder, std::string& salt, std::string& error);

// A device's settings file name in the folder.
std::string SettingsFileName(const std::string& label);
