#include "fleet/SettingsCatalog.h"

#include "binding/DeviceVariables.h"
#include "pages/advanced/AdvancedVariables.h"
#include "pages/home/HomeVariables.h"
#include "pages/home/WirlessVariables.h"
#include "pages/tools/ToolsVariables.h"
#include "pages/MenuItems.h"

#include <set>
#include <tuple>
#include <utility>

namespace SettingsCatalog {

namespace {

enum class Instance { Scalar, Given };  // kListScalars: ".0" follows; kListSingleInstances: none

class Builder {
public:
    Builder& page(MenuItem item)
    {
        m_page = PageName(EntryOf(item).caption);
        return *this;
    }
    // suffix: a radio's instance the page adds to the row's OID.
    Builder& add(const std::string& name, const VariableDescriptor& row, Instance instance, const std::string& suffix = {},
                 bool secret = false, const std::string& feature = {})
    {
        std::string oid = row.oid;
        if (instance == Instance::Scalar)
            oid += ".0";
        if (!suffix.empty())
            oid += "." + suffix;
        if (m_seen.insert(oid).second)
            m_settings.push_back({m_page, name, &row, oid, secret, feature});
        return *this;
    }
    Builder& secret(const std::string& name, const VariableDescriptor& row, Instance instance)
    {
        return add(name, row, instance, {}, true);
    }
    Builder& table(const std::string& name, const VariableDescriptor* rows, std::vector<int> columns)
    {
        m_tables.push_back({m_page, name, rows, std::move(columns)});
        return *this;
    }

    std::vector<Setting> m_settings;
    std::vector<Table> m_tables;

private:
    std::string m_page;
    std::set<std::string> m_seen;
};

std::string Radio(int r) { return "Radio " + std::to_string(r + 1) + " "; }

Builder Build()
{
    using namespace WirlessVariables;
    namespace Adv = AdvancedVariables;
    namespace Dev = DeviceVariables;
    constexpr Instance kGiven = Instance::Given, kScalar = Instance::Scalar;
    Builder b;

    b.page(MenuItem::Information);
    for (const int item : {HomeVariables::kContact, HomeVariables::kName, HomeVariables::kLocation})
        b.add(HomeVariables::SystemGroup[item].name, HomeVariables::SystemGroup[item], kScalar);

    b.page(MenuItem::Wireless);
    for (int r = 0; r < 2; ++r) {
        const std::string radio = Radio(r);
        b.add(radio + "SSID", Basic[kBasicItemsPerRadio * r + kSsid], kGiven)
            .add(radio + "SSID Broadcast", Basic[kBasicItemsPerRadio * r + kBroadcast], kGiven)
            .add(radio + "Channel", Basic[kBasicItemsPerRadio * r + kChannel], kGiven)
            .add(radio + "Super Mode", SuperMode[r], kGiven)
            .add(radio + "Auto Channel Scan", AutoScan[r][0], kGiven, {}, false, "autoscan")
            .add(radio + "AP Mode", ApMode[r][0], kGiven);
        for (int p = 1; p <= 8; ++p)
            b.add(radio + "WDS Partner " + std::to_string(p), ApMode[r][p], kGiven);
        b.add(radio + "Authentication", Wep[WepAuthRow(r)], kGiven)
            .add(radio + "Encryption", Wep[WepEncryptionRow(r)], kGiven)
            .add(radio + "Valid Key", Wep[WepValidKeyRow(r)], kGiven);
        for (int k = 0; k < 4; ++k)
            b.add(radio + "WEP Key " + std::to_string(k + 1), Wep[WepKeyRow(r, k)], kGiven, {}, true);
        b.add(radio + "Cipher", Radius[r][kRadiusCipher], kGiven)
            .add(radio + "Group Key Interval", Radius[r][kRadiusInterval], kGiven)
            .add(radio + "WPA Pass Phrase", Psk[r][kPskPassPhrase], kGiven, {}, true);
    }
    b.add("RADIUS Server", Radius[0][kRadiusServer], kGiven)
        .add("RADIUS Port", Radius[0][kRadiusPort], kGiven)
        .add("RADIUS Secret", Radius[0][kRadiusSecret], kGiven, {}, true);

    b.page(MenuItem::LAN)
        .add("Get IP From", Dev::HGetIpFrom, kScalar)
        .add("IP Address", Dev::HIpAddress, kScalar)
        .add("Subnet Mask", Dev::HSubnetMask, kScalar)
        .add("Default Gateway", Dev::HDefaultGateway, kScalar);

    b.page(MenuItem::Performance);
    const std::pair<int, const char*> performance[] = {{2, "Channel"},         {4, "Data Rate"},
                                                       {6, "Beacon Interval"}, {7, "DTIM"},
                                                       {8, "Fragment Length"}, {9, "RTS Length"},
                                                       {10, "Transmit Power"}, {11, "Radio Wave"}};
    const std::tuple<const VariableDescriptor*, const char*, const char*> features[] = {
        {Adv::XR, "XR", "xr"},
        {Adv::AutoChannelScan, "Auto Channel Scan", "autoscan"},
        {Adv::ShortPreamble, "Short Preamble", "shortpreamble"},
        {Adv::WMM, "WMM", "wmm"},
        {Adv::AntennaDiversity, "Antenna", "antenna"}};
    for (int r = 0; r < 2; ++r) {
        const std::string instance = std::to_string(r + 1);
        b.add(Radio(r) + "Super Mode", Adv::Performance[0], kGiven, instance);
        for (const auto& [item, name] : performance)
            b.add(Radio(r) + name, Adv::Performance[item], kGiven, instance);
        for (const auto& [table, name, feature] : features)
            b.add(Radio(r) + name, table[0], kGiven, instance, false, feature);
    }

    b.page(MenuItem::Filters);
    const char* const filterNames[] = {"Access Control", "Station Connection", "Ethernet to WLAN Access",
                                       "Station Connection Between a and g"};
    for (int r = 0; r < 2; ++r) {
        for (int i = 0; i < Adv::kFilterItemsPerRadio; ++i)
            b.add(Radio(r) + filterNames[i], Adv::Filter[Adv::kFilterItemsPerRadio * r + i], kGiven);
        b.table(Radio(r) + "MAC Filter", Adv::MacFilter[r], {1});
    }

    b.page(MenuItem::Grouping)
        .add("Load Balance", Adv::Grouping[0], kScalar)
        .add("User Limit", Adv::Grouping[1], kScalar)
        .add("Link Integrate", Adv::Grouping[2], kScalar);

    b.page(MenuItem::DHCPServer).add("Function", Adv::DhcpFunction[0], kScalar);
    for (const VariableDescriptor* row = Dev::DhcpDynamicPool; row->oid; ++row)
        b.add(row->name, *row, kScalar);
    b.table("Static Lease", Dev::DhcpStaticLeases, {1, 2, 3, 4, 5, 6, 7, 8});

    b.page(MenuItem::MultiSSID).add("VLAN State", Adv::VlanState[0], kScalar);
    for (int r = 0; r < 2; ++r) {
        b.add(Radio(r) + "SSID", Adv::MasterSsid[r][0], kGiven)
            .add(Radio(r) + "Authentication", Adv::MasterSsid[r][1], kGiven)
            .add(Radio(r) + "Encryption", Adv::MasterSsid[r][2], kGiven)
            .add(Radio(r) + "Key Index", Adv::MasterSsid[r][3], kGiven)
            .add(Radio(r) + "VLAN Tag", Adv::MasterSsid[r][4], kGiven);
        for (int g = 0; g < 3; ++g) {
            const std::string guest = Radio(r) + "Guest " + std::to_string(g + 1) + " ";
            const auto& row = Adv::GuestSsid[r][g];
            b.add(guest + "State", row[0], kGiven)
                .add(guest + "SSID", row[1], kGiven)
                .add(guest + "Authentication", row[2], kGiven)
                .add(guest + "Key Index", row[3], kGiven)
                .add(guest + "Key", row[4], kGiven, {}, true)
                .add(guest + "VLAN Tag", row[5], kGiven);
        }
    }

    b.page(MenuItem::RogueAP)
        .add("BSS Type", Adv::RogueDetect[0], kGiven)
        .add("Band Type", Adv::RogueDetect[1], kGiven)
        .add("Security Type", Adv::RogueDetect[2], kGiven);

    b.page(MenuItem::SystemLog)
        .add("System Level", Adv::LogSettings[0], kGiven)
        .add("Wireless Level", Adv::LogSettings[1], kGiven)
        .add("Notice Level", Adv::LogSettings[2], kGiven)
        .add("Log Server", Adv::LogSettings[3], kGiven);

    b.page(MenuItem::Admin)
        .add("User Name", ToolsVariables::Account[0], kScalar)
        .secret("Password", ToolsVariables::Account[1], kScalar);

    b.page(MenuItem::Miscellaneous)
        .add("Telnet", ToolsVariables::Console[0], kScalar)
        .add("Console Timeout", ToolsVariables::Console[1], kScalar)
        .add("SNMP", ToolsVariables::Console[2], kScalar);
    return b;
}

const Builder& Catalog()
{
    static const Builder catalog = Build();
    return catalog;
}

} // namespace

const std::vector<Setting>& Settings() { return Catalog().m_settings; }
const std::vector<Table>& Tables() { return Catalog().m_tables; }

std::string PageName(const char* caption)
{
    std::string name = caption;
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

std::string RowName(const Table& table, const std::string& row, int column)
{
    std::string name = table.name + " " + row;
    if (!table.singleColumn())
        name += std::string(" ") + table.table[column].name;
    return name;
}

} // namespace SettingsCatalog
