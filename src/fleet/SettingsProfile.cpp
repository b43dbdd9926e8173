#include "fleet/SettingsProfile.h"

#include "fleet/SettingsCatalog.h"
#include "fleet/SettingsText.h"
#include "snmp/QvOptionList.h"
#include "snmp/ValueText.h"

#include <QFile>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <map>
#include <set>

namespace {

bool IsNumber(const std::string& text, bool allowSign)
{
    const size_t start = allowSign && !text.empty() && text[0] == '-' ? 1 : 0;
    return text.size() > start && text.size() - start <= 10 &&
           std::all_of(text.begin() + static_cast<long>(start), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

std::string Choices(const QvOptionList& options)
{
    std::string text;
    for (int i = 0; i < options.RowCount(); ++i)
        text += (i ? ", " : "") + options.RowAt(i).text + " (" + std::to_string(options.RowAt(i).value) + ")";
    return text;
}

// The value as the settings text shows it, or why it is not one the variable can hold.
std::optional<std::string> Normalized(const VariableDescriptor& variable, const std::string& value, std::string& why)
{
    if (variable.options) {
        const QvOptionList& options = *variable.options;
        int row = options.IndexOfText(value);
        if (row < 0)
            row = options.IndexOfValue(value);
        // "Text (N)" as the settings text writes it: the text and the number must agree.
        const size_t open = value.rfind(" (");
        if (row < 0 && open != std::string::npos && value.back() == ')') {
            const int byText = options.IndexOfText(value.substr(0, open));
            const int byValue = options.IndexOfValue(value.substr(open + 2, value.size() - open - 3));
            row = byText == byValue ? byText : -1;
        }
        if (row < 0) {
            why = "'" + value + "' is not one of " + Choices(options);
            return std::nullopt;
        }
        return options.RowAt(row).text + " (" + std::to_string(options.RowAt(row).value) + ")";
    }
    switch (variable.syntax) {
    case kSyntaxIpAddress:
        if (const std::optional<std::string> octets = ValueText::ParseIpAddress(value))
            return ValueText::IpAddressText(*octets);
        why = "'" + value + "' is not a dotted IPv4 address";
        return std::nullopt;
    case kSyntaxMacAddress: {
        std::string hex;
        for (const char c : value)
            if (c != ':' && c != '-')
                hex += c;
        if (hex.size() == 12 && std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
            return SettingsText::Shown(variable, hex);
        why = "'" + value + "' is not a MAC address (aa:bb:cc:dd:ee:ff)";
        return std::nullopt;
    }
    case kSyntaxInteger:
        if (IsNumber(value, true)) {
            const long long number = std::stoll(value);
            if (number >= INT32_MIN && number <= INT32_MAX)
                return std::to_string(number);
        }
        why = "'" + value + "' is not an integer";
        return std::nullopt;
    case kSyntaxCounter:
    case kSyntaxGauge:
    case kSyntaxUInteger:
    case kSyntaxTimeTicks:
        if (IsNumber(value, false) && std::stoull(value) <= UINT32_MAX)
            return std::to_string(std::stoull(value));
        why = "'" + value + "' is not a whole number";
        return std::nullopt;
    default:
        return value;
    }
}

// The variable a line names on a page: a setting of the catalog, or a table's row and column.
const VariableDescriptor* Find(const std::string& page, const std::string& name, bool& secret)
{
    for (const SettingsCatalog::Setting& setting : SettingsCatalog::Settings())
        if (setting.page == page && setting.name == name) {
            secret = setting.secret;
            return setting.variable;
        }
    secret = false;
    for (const SettingsCatalog::Table& table : SettingsCatalog::Tables()) {
        if (table.page != page || name.rfind(table.name + " ", 0) != 0)
            continue;
        const std::string rest = name.substr(table.name.size() + 1);
        const size_t blank = rest.find(' ');
        const std::string row = rest.substr(0, blank);
        if (!IsNumber(row, false) || row[0] == '0')
            continue;
        for (const int column : table.columns)
            if (SettingsCatalog::RowName(table, row, column) == name)
                return &table.table[column];
    }
    return nullptr;
}

bool KnownPage(const std::string& page)
{
    return std::any_of(SettingsCatalog::Settings().begin(), SettingsCatalog::Settings().end(),
                       [&page](const SettingsCatalog::Setting& setting) { return setting.page == page; });
}

} // namespace

std::optional<std::vector<ProfileLine>> ParseProfile(const std::string& text, const std::string& name,
                                                     const std::vector<FleetDevice>& devices, std::string& error)
{
    std::set<std::string> groups;
    for (const FleetDevice& device : devices)
        groups.insert(device.groups.begin(), device.groups.end());
    std::vector<ProfileLine> profile;
    size_t start = 0;
    for (int number = 1; start < text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        auto refuse = [&](const std::string& why) {
            error = name + ":" + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        ProfileLine wanted;
        wanted.number = number;
        line = line.substr(first);
        if (line[0] == '@') {
            const size_t blank = line.find(' ');
            wanted.group = line.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
            if (!ValidGroupName(wanted.group))
                return refuse("'@" + wanted.group + "' is not a group name");
            if (!groups.count(wanted.group))
                return refuse("no device of the list is in the group '" + wanted.group + "'");
            const size_t setting = blank == std::string::npos ? blank : line.find_first_not_of(' ', blank);
            if (setting == std::string::npos)
                return refuse("a group without a setting");
            line = line.substr(setting);
        }
        std::string why;
        const std::optional<SettingsText::Line> parsed = SettingsText::Parse(line, why);
        if (!parsed)
            return refuse(why);
        if (!KnownPage(parsed->page))
            return refuse("unknown page '" + parsed->page + "'");
        const VariableDescriptor* variable = Find(parsed->page, parsed->name, wanted.secret);
        if (!variable)
            return refuse("unknown setting '" + parsed->name + "' on the page '" + parsed->page + "'");
        const std::optional<std::string> value = Normalized(*variable, parsed->value, why);
        if (!value)
            return refuse(parsed->page + " / " + parsed->name + ": " + why);
        if (wanted.secret && SettingsText::IsDigest(*value))
            return refuse(parsed->page + " / " + parsed->name + ": a secret is given in clear, not as a digest");
        wanted.page = parsed->page;
        wanted.name = parsed->name;
        wanted.wanted = *value;
        profile.push_back(std::move(wanted));
    }
    return profile;
}

std::optional<std::vector<ProfileLine>> ReadProfile(const std::string& path, const std::vector<FleetDevice>& devices,
                                                    std::string& error)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = "cannot read the profile " + path + ": " + file.errorString().toStdString();
        return std::nullopt;
    }
    return ParseProfile(file.readAll().toStdString(), path, devices, error);
}

std::vector<std::string> ProfileDifferences(const std::vector<ProfileLine>& profile, const FleetDevice& device,
                                            const std::vector<SettingValue>& values)
{
    std::map<std::string, const SettingValue*> has;
    for (const SettingValue& value : values)
        has[value.page + " / " + value.name] = &value;
    // The last line that applies to the device counts for each setting.
    std::map<std::string, const ProfileLine*> applies;
    std::vector<std::string> order;
    for (const ProfileLine& line : profile) {
        if (!line.group.empty() && !device.inGroup(line.group))
            continue;
        const std::string key = line.page + " / " + line.name;
        if (!applies.count(key))
            order.push_back(key);
        applies[key] = &line;
    }
    std::vector<std::string> differences;
    for (const std::string& key : order) {
        const ProfileLine& line = *applies[key];
        const auto found = has.find(key);
        if (found != has.end() && found->second->value == line.wanted)
            continue;
        if (line.secret)
            differences.push_back(key + ": differs from the profile's secret");
        else
            differences.push_back(key + ": wanted " + SettingsText::Quoted(line.wanted) + ", has " +
                                  (found == has.end() ? "nothing (the device does not have it)"
                                                      : SettingsText::Quoted(found->second->value)));
    }
    return differences;
}
