#include "fleet/AuditCommand.h"

#include "fleet/LinkRun.h"

#include <map>

namespace {

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

} // namespace

std::vector<DeviceOutcome> RunAudit(const std::vector<FleetDevice>& devices, const std::vector<ProfileLine>& profile,
                                    const FleetOptions& options)
{
    std::map<std::string, const FleetDevice*> byLabel;
    for (const FleetDevice& device : devices)
        byLabel[device.label()] = &device;
    return RunOverLinks(devices, options, "audit", [&](DeviceLink& link, const std::string& label, auto done) {
        const FleetDevice& device = *byLabel[label];
        ReadSettings(link, [&profile, &device, label, done](const QvSNMPError& failed, std::vector<SettingValue> values) {
            if (failed.code != 0)
                return done({label, false, failed.message, {}});
            const std::vector<std::string> differences = ProfileDifferences(profile, device, values);
            done({label, differences.empty(), differences.empty() ? "matches" : "differs",
                  {{kDifferingField, std::to_string(differences.size())}, {kDifferencesField, Joined(differences)}}});
        });
    });
}

std::string AuditReport(const std::vector<DeviceOutcome>& outcomes)
{
    std::string text;
    for (const DeviceOutcome& outcome : outcomes) {
        text += outcome.device + ": " + outcome.result + "\n";
        for (const auto& [name, value] : outcome.fields)
            if (name == kDifferencesField && !value.empty()) {
                size_t start = 0;
                for (size_t end; (end = value.find('\n', start)) != std::string::npos; start = end + 1)
                    text += "  " + value.substr(start, end - start) + "\n";
                text += "  " + value.substr(start) + "\n";
            }
    }
    return text;
}
