#include "fleet/SettingsRead.h"

#include "fleet/SettingsText.h"
#include "snmp/ReadTogether.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>

using SettingsCatalog::Setting;
using SettingsCatalog::Table;

namespace {

// The codes the catalogue gives an agent's error statuses 1..19 (noSuchName is -102).
constexpr int32_t kFirstAgentError = -119, kLastAgentError = -101;
// What a binding of a get takes in a datagram beyond its OID: the settings are numbers,
// addresses and short texts (an SSID or key of up to 32 characters).
constexpr size_t kValueAllowance = 40;

// A get of some of the catalog's settings: the page's rows, each naming its instance and
// readable (some pages declare theirs invalid until they raise them).
struct Group {
    std::vector<size_t> settings;  // indexes into the catalog
    std::vector<VariableDescriptor> table;
    bool optional = false;  // one feature's settings, which a firmware may lack
};

size_t Estimate(const std::string& oid) { return static_cast<size_t>(std::count(oid.begin(), oid.end(), '.')) + 5 + kValueAllowance; }

// The settings every firmware has, in as few gets as fit a datagram (as ReadTogether merges a
// page's reads); each optional feature's in a get of its own.
std::vector<Group> MakeGroups()
{
    const std::vector<Setting>& catalog = SettingsCatalog::Settings();
    std::vector<Group> groups;
    std::map<std::string, size_t> byFeature;
    size_t open = SIZE_MAX, openBytes = 0;  // the core group being filled
    for (size_t i = 0; i < catalog.size(); ++i) {
        size_t group;
        if (!catalog[i].feature.empty()) {
            auto [known, added] = byFeature.try_emplace(catalog[i].feature, groups.size());
            if (added) {
                groups.emplace_back();
                groups.back().optional = true;
            }
            group = known->second;
        } else {
            const size_t bytes = Estimate(catalog[i].oid);
            if (open == SIZE_MAX || openBytes + bytes > ReadTogether::kDatagramBudget) {
                open = groups.size();
                openBytes = 0;
                groups.emplace_back();
            }
            openBytes += bytes;
            group = open;
        }
        VariableDescriptor row = *catalog[i].variable;
        row.oid = catalog[i].oid.c_str();
        row.access = kAccessReadOnly;
        groups[group].settings.push_back(i);
        groups[group].table.push_back(row);
    }
    for (Group& group : groups)
        group.table.push_back({nullptr, nullptr, 0, 0});
    return groups;
}

const std::vector<Group>& Groups()
{
    static const std::vector<Group> groups = MakeGroups();
    return groups;
}

struct Reading {
    std::vector<std::string> values;  // per catalog setting
    std::vector<bool> present;
    std::vector<std::vector<SettingValue>> rows;  // per catalog table
    size_t pending = 0;                           // exchanges of the current step under way
    QvSNMPError failed;                           // the first error that ends the reading
    std::function<void(const QvSNMPError&, std::vector<SettingValue>)> done;
};

std::vector<SettingValue> InCatalogOrder(const Reading& reading)
{
    const std::vector<Setting>& catalog = SettingsCatalog::Settings();
    const std::vector<Table>& tables = SettingsCatalog::Tables();
    std::vector<SettingValue> values;
    std::vector<bool> tableDone(tables.size(), false);
    for (size_t i = 0; i < catalog.size(); ++i) {
        if (reading.present[i])
            values.push_back({catalog[i].page, catalog[i].name,
                              SettingsText::Shown(*catalog[i].variable, reading.values[i]), catalog[i].secret});
        const bool pageEnds = i + 1 == catalog.size() || catalog[i + 1].page != catalog[i].page;
        for (size_t t = 0; pageEnds && t < tables.size(); ++t)
            if (!tableDone[t] && tables[t].page == catalog[i].page) {
                values.insert(values.end(), reading.rows[t].begin(), reading.rows[t].end());
                tableDone[t] = true;
            }
    }
    return values;
}

// Every table at once; the reading ends when the last walk has.
void WalkTables(std::shared_ptr<Reading> reading, DeviceLink& link)
{
    const std::vector<Table>& tables = SettingsCatalog::Tables();
    reading->pending = tables.size();
    if (tables.empty())
        return reading->done({}, InCatalogOrder(*reading));
    for (size_t t = 0; t < tables.size(); ++t) {
        const Table& walked = tables[t];
        link.walk(
            walked.table, 1,
            [reading, t, &walked](const QvSNMPVarList& row) {
                const std::string index = row.Item(0).value;
                for (const int column : walked.columns)
                    reading->rows[t].push_back({walked.page, SettingsCatalog::RowName(walked, index, column),
                                                SettingsText::Shown(walked.table[column], row.Item(column).value)});
            },
            [reading, &walked](const QvSNMPError& error, const QvSNMPVarList&) {
                if (error.code != 0 && reading->failed.code == 0) {
                    reading->failed = error;
                    reading->failed.message = "reading the table " + walked.name + ": " + error.message;
                }
                if (--reading->pending > 0)
                    return;
                if (reading->failed.code != 0)
                    return reading->done(reading->failed, {});
                reading->done({}, InCatalogOrder(*reading));
            });
    }
}

} // namespace

void ReadSettings(DeviceLink& link,
                  std::function<void(const QvSNMPError& error, std::vector<SettingValue> values)> done)
{
    auto reading = std::make_shared<Reading>();
    reading->values.resize(SettingsCatalog::Settings().size());
    reading->present.resize(SettingsCatalog::Settings().size(), false);
    reading->rows.resize(SettingsCatalog::Tables().size());
    reading->done = std::move(done);
    // Every get at once: the reading costs one round trip, then one per table row.
    reading->pending = Groups().size();
    for (const Group& asked : Groups()) {
        link.get(
            asked.table.data(),
            [&link, reading, &asked](const QvSNMPError& error, const QvSNMPVarList& list) {
                // A firmware without an optional feature refuses its get (SNMPv1: noSuchName);
                // a device that stops answering fails the reading.
                const bool refused = error.code >= kFirstAgentError && error.code <= kLastAgentError;
                if (error.code != 0 && !(asked.optional && refused) && reading->failed.code == 0)
                    reading->failed = error;
                for (size_t i = 0; error.code == 0 && i < asked.settings.size(); ++i) {
                    const std::string& value = list.Item(static_cast<int32_t>(i)).value;
                    // A device without the feature answers noSuchObject, which reads as nothing.
                    if (asked.optional && value.empty())
                        continue;
                    reading->values[asked.settings[i]] = value;
                    reading->present[asked.settings[i]] = true;
                }
                if (--reading->pending > 0)
                    return;
                if (reading->failed.code != 0)
                    return reading->done(reading->failed, {});
                WalkTables(reading, link);
            },
            kListSingleInstances);
    }
}
