// A site's settings profile for vta-fleet audit: settings lines, values of every syntax, groups.
#include "fleet/SettingsProfile.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<FleetDevice> devices = [] {
        FleetDevice device;
        std::string error;
        ParseDeviceLine("10.0.0.7 @lobby", "", device, error);
        return std::vector<FleetDevice>{device};
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (const auto profile = ParseProfile(text, "site.profile", devices, error))
        (void)ProfileDifferences(*profile, devices.front(), {});
    return 0;
}
