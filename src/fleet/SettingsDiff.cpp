#include "fleet/SettingsDiff.h"

#include "fleet/SettingsCommand.h"
#include "fleet/SettingsHistory.h"

#include <QFileInfo>

#include <map>
#include <set>

namespace {

std::string Key(const SettingsText::Line& line) { return line.page + " / " + line.name; }

std::vector<SettingsText::Line> LinesOf(const std::optional<std::string>& text)
{
    if (!text)
        return {};
    std::string why;
    std::optional<std::vector<SettingsText::Line>> lines = SettingsText::ParseAll(*text, why);
    return lines ? *lines : std::vector<SettingsText::Line>{};
}

} // namespace

std::vector<std::string> SettingsChanges(const std::vector<SettingsText::Line>& before,
                                         const std::vector<SettingsText::Line>& after)
{
    std::map<std::string, const SettingsText::Line*> old;
    for (const SettingsText::Line& line : before)
        old[Key(line)] = &line;
    std::set<std::string> kept;
    for (const SettingsText::Line& line : after)
        kept.insert(Key(line));
    std::vector<std::string> changes;
    for (const SettingsText::Line& line : after) {
        const auto found = old.find(Key(line));
        if (found == old.end())
            changes.push_back("+ " + SettingsText::Format(line));
        else if (found->second->value != line.value)
            changes.push_back(Key(line) + ": " + SettingsText::Quoted(found->second->value) + " -> " +
                              SettingsText::Quoted(line.value));
    }
    for (const SettingsText::Line& line : before)
        if (!kept.count(Key(line)))
            changes.push_back("- " + SettingsText::Format(line));
    return changes;
}

bool RunSettingsDiff(const std::vector<FleetDevice>& devices, const std::string& folder, const std::string& since,
                     std::string& report, std::string& why)
{
    const std::string root = QFileInfo(QString::fromStdString(folder)).absoluteFilePath().toStdString();
    const std::unique_ptr<SettingsHistory> history = SettingsHistory::Open(root, false, why);
    if (!history)
        return false;
    const std::optional<SettingsHistory::Span> span = history->Resolve(since, why);
    if (!span)
        return false;
    report.clear();
    for (const FleetDevice& device : devices) {
        const std::string label = device.label();
        const std::string file = SettingsFileName(label);
        const std::optional<std::string> before =
            span->fromCommit ? history->FileAt(*span->fromCommit, file) : std::nullopt;
        const std::optional<std::string> after = history->FileAt(span->toCommit, file);
        if (!before && !after)
            continue;
        std::vector<std::string> changes;
        if (!before)
            changes.push_back("first recorded");
        else if (!after)
            changes.push_back("no longer recorded");
        else
            changes = SettingsChanges(LinesOf(before), LinesOf(after));
        if (changes.empty())
            continue;
        report += label + " (" + span->fromName + " -> " + span->toName + ")\n";
        for (const std::string& change : changes)
            report += "  " + change + "\n";
    }
    return true;
}
