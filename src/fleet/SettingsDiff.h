#pragma once

#include "fleet/DeviceList.h"
#include "fleet/SettingsText.h"

#include <optional>
#include <string>
#include <vector>

// What changed in one device's settings between two texts: "Page / Setting: old -> new" for
// a changed value, "+ Page / Setting = value" for an added line, "- ..." for a removed one;
// in the order of the newer text, the removed lines after them.
std::vector<std::string> SettingsChanges(const std::vector<SettingsText::Line>& before,
                                         const std::vector<SettingsText::Line>& after);

// `diff DIR [SINCE]`: for each listed device, under a heading of its own, what changed in its
// settings file between SINCE and the last run (without SINCE: the run before the last);
// devices without a change are left out. False (with why) when the folder holds no history or
// SINCE names nothing in it.
bool RunSettingsDiff(const std::vector<FleetDevice>& devices, const std::string& folder, const std::string& since,
                     std::string& report, std::string& why);
