#pragma once

#include "fleet/DeviceList.h"
#include "fleet/FleetOptions.h"
#include "fleet/FleetReport.h"
#include "fleet/SettingsProfile.h"

#include <string>
#include <vector>

// The outcome field of a device's differing lines (joined by line feeds) and their number.
inline constexpr const char* kDifferingField = "differing";
inline constexpr const char* kDifferencesField = "differences";

// `audit PROFILE`: reads every device's settings and compares them with the profile (already
// read, see ReadProfile). A device matches ("matches", ok) or differs ("differs", not ok, with
// its differing lines); one that cannot be read fails with why.
std::vector<DeviceOutcome> RunAudit(const std::vector<FleetDevice>& devices, const std::vector<ProfileLine>& profile,
                                    const FleetOptions& options);

// For people: each device's result, then its differing lines indented below it.
std::string AuditReport(const std::vector<DeviceOutcome>& outcomes);
