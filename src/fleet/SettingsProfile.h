#pragma once

#include "fleet/DeviceList.h"
#include "fleet/SettingsRead.h"

#include <optional>
#include <string>
#include <vector>

// What a site wants of its devices' settings: lines of the settings text form
// ("Page / Setting = value"), each optionally prefixed by "@GROUP " to apply to that group's
// devices only. Blank lines and "#" comments are skipped. Where several lines name the same
// setting for a device, the last one counts.
struct ProfileLine {
    int number = 0;
    std::string group;  // empty: every device
    std::string page;
    std::string name;
    std::string wanted;  // as the settings text shows it ("Access Point (1)", "00:a0:c5:fe:12:ab")
    bool secret = false;  // compared in clear, never printed
};

// Reads a profile strictly: an unknown page or setting, a value outside the setting's syntax or
// option list, a group no device of the list belongs to, is refused as "PATH:LINE: why".
std::optional<std::vector<ProfileLine>> ReadProfile(const std::string& path, const std::vector<FleetDevice>& devices,
                                                    std::string& error);
// The same for a profile's text; `name` stands for the file in messages.
std::optional<std::vector<ProfileLine>> ParseProfile(const std::string& text, const std::string& name,
                                                     const std::vector<FleetDevice>& devices, std::string& error);

// A device's lines that differ from the profile: "Page / Setting: wanted X, has Y" (a secret:
// "Page / Setting: differs from the profile's secret"), in the profile's order.
std::vector<std::string> ProfileDifferences(const std::vector<ProfileLine>& profile, const FleetDevice& device,
                                            const std::vector<SettingValue>& values);
