// The text form of a device's settings: how each kind of value is shown and read back, how
// secrets are hidden, and that the catalog gives every setting one stable line.
#include "fleet/SettingsCatalog.h"
#include "fleet/SettingsDiff.h"
#include "fleet/SettingsText.h"
#include "snmp/QvOptionList.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

const OptionRow kModeRows[] = {{1, "Access Point"}, {2, "WDS with AP"}, {0, nullptr}};
const QvOptionList kModes(kModeRows);

struct ShownCase {
    const char* what;
    VariableDescriptor variable;
    std::string item;  // as a request leaves it
    std::string shown;
};

TEST(FleetSettingsText, EachSyntaxIsShownAsThePagesShowIt)
{
    const ShownCase cases[] = {
        {"choice", {"1", "m", kSyntaxInteger, kAccessReadWrite, &kModes}, "WDS with AP", "WDS with AP (2)"},
        {"a number the page has no text for", {"1", "m", kSyntaxInteger, kAccessReadWrite, &kModes}, "7", "7"},
        {"MAC address", {"1", "mac", kSyntaxMacAddress, kAccessReadWrite}, "00A0C5FE12AB", "00:a0:c5:fe:12:ab"},
        {"MAC address of another length", {"1", "mac", kSyntaxMacAddress, kAccessReadWrite}, "00A0C5", "00A0C5"},
        {"IP address", {"1", "ip", kSyntaxIpAddress, kAccessReadWrite}, "192.168.0.50", "192.168.0.50"},
        {"integer", {"1", "n", kSyntaxInteger, kAccessReadWrite}, "-3", "-3"},
        {"text", {"1", "s", kSyntaxDisplayString, kAccessReadWrite}, "lobby ap", "lobby ap"},
    };
    for (const ShownCase& c : cases)
        EXPECT_EQ(SettingsText::Shown(c.variable, c.item), c.shown) << c.what;
}

TEST(FleetSettingsText, EveryValueReadsBackFromItsLine)
{
    const std::string values[] = {"plain", "", " leading", "trailing ", "\"quoted\"", "back\\slash", "two\nlines",
                                  "tab\there", std::string("nul\0byte", 8), "\x7f", "a = b / c", "caf\xc3\xa9"};
    for (const std::string& value : values) {
        const SettingsText::Line line{"Wireless", "Radio 1 SSID", value};
        const std::string text = SettingsText::Format(line);
        EXPECT_EQ(text.find('\n'), std::string::npos) << text;
        std::string why;
        const std::optional<SettingsText::Line> back = SettingsText::Parse(text, why);
        ASSERT_TRUE(back) << text << ": " << why;
        EXPECT_EQ(*back, line) << text;
    }
    EXPECT_EQ(SettingsText::Format({"LAN", "IP Address", "10.0.0.7"}), "LAN / IP Address = 10.0.0.7");
}

TEST(FleetSettingsText, BadLinesAreRefused)
{
    for (const char* text : {"LAN IP Address = 1", "LAN / IP Address 1", " / x = 1", "LAN /  = 1",
                             "LAN / x = \"open", "LAN / x = \"bad \\q\"", "LAN / x = \"a\"b\""}) {
        std::string why;
        EXPECT_FALSE(SettingsText::Parse(text, why)) << text;
        EXPECT_FALSE(why.empty()) << text;
    }
}

TEST(FleetSettingsText, ASecretsDigestDependsOnSaltAndValueAndHidesBoth)
{
    const std::string digest = SettingsText::Digest("salt-1", "pass phrase");
    EXPECT_TRUE(SettingsText::IsDigest(digest)) << digest;
    EXPECT_EQ(digest.size(), 7u + 16u);
    EXPECT_EQ(digest, SettingsText::Digest("salt-1", "pass phrase")) << "the same value keeps its digest";
    EXPECT_NE(digest, SettingsText::Digest("salt-2", "pass phrase"));
    EXPECT_NE(digest, SettingsText::Digest("salt-1", "pass phrasf"));
    EXPECT_EQ(digest.find("pass"), std::string::npos);
}

TEST(FleetSettingsCatalog, EverySettingHasOneLineOfItsOwnUnderAMenuCaption)
{
    std::set<std::string> lines, oids;
    for (const SettingsCatalog::Setting& setting : SettingsCatalog::Settings()) {
        EXPECT_TRUE(lines.insert(setting.page + " / " + setting.name).second) << setting.page << " / " << setting.name;
        EXPECT_TRUE(oids.insert(setting.oid).second) << "read twice: " << setting.oid;
        EXPECT_EQ(setting.name.find(" = "), std::string::npos);
        EXPECT_EQ(setting.page.back() == ' ', false) << "captions are trimmed: '" << setting.page << "'";
    }
    // The pages' own rows, with their instances: the radio 2 channel of the wireless page and
    // the scalar address of the LAN page.
    std::map<std::string, std::string> oidOf;
    for (const SettingsCatalog::Setting& setting : SettingsCatalog::Settings())
        oidOf[setting.page + " / " + setting.name] = setting.oid;
    EXPECT_EQ(oidOf["Wireless / Radio 2 Channel"], "1.3.6.1.4.1.32473.10.37.24.1.1.1.3.2");
    EXPECT_EQ(oidOf["LAN / IP Address"], "1.3.6.1.4.1.32473.10.37.24.1.2.2.0");
    EXPECT_EQ(oidOf["Information / System Name"], "1.3.6.1.2.1.1.5.0");
    EXPECT_EQ(oidOf["Performance / Radio 2 Beacon Interval"], "1.3.6.1.4.1.32473.10.37.24.2.3.1.6.2");
    EXPECT_EQ(oidOf["Rogue AP / BSS Type"], "1.3.6.1.4.1.32473.10.37.24.2.10.1.0");
    EXPECT_EQ(oidOf.count("Performance / Radio 1 Super Mode"), 0u) << "the wireless page lists it first";
}

TEST(FleetSettingsCatalog, SecretsAreTheKeysPassPhrasesAndPasswords)
{
    std::set<std::string> secrets;
    for (const SettingsCatalog::Setting& setting : SettingsCatalog::Settings())
        if (setting.secret)
            secrets.insert(setting.page + " / " + setting.name);
    for (const char* expected : {"Wireless / Radio 1 WEP Key 1", "Wireless / Radio 2 WEP Key 4",
                                 "Wireless / Radio 1 WPA Pass Phrase", "Wireless / RADIUS Secret",
                                 "Multi-SSID / Radio 2 Guest 3 Key", "Admin / Password"})
        EXPECT_EQ(secrets.count(expected), 1u) << expected;
    EXPECT_EQ(secrets.size(), 2u * 4 + 2 + 1 + 2u * 3 + 1) << "nothing else is hidden";
}

TEST(FleetSettingsDiff, ChangedAddedAndRemovedLines)
{
    const std::vector<SettingsText::Line> before{{"Wireless", "Radio 1 Channel", "6"},
                                                 {"Wireless", "Radio 1 SSID", "lobby"},
                                                 {"Filters", "Radio 1 MAC Filter 3", "00:00:00:00:00:00"}};
    const std::vector<SettingsText::Line> after{{"Wireless", "Radio 1 Channel", "11"},
                                                {"Wireless", "Radio 1 SSID", "lobby"},
                                                {"Admin", "Password", "digest:0123456789abcdef"}};
    const std::vector<std::string> expected{"Wireless / Radio 1 Channel: 6 -> 11",
                                            "+ Admin / Password = digest:0123456789abcdef",
                                            "- Filters / Radio 1 MAC Filter 3 = 00:00:00:00:00:00"};
    EXPECT_EQ(SettingsChanges(before, after), expected);
    EXPECT_TRUE(SettingsChanges(after, after).empty());
}

} // namespace
