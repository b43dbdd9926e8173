// Reading a settings profile strictly, and what a device's values make of it.
#include "fleet/SettingsProfile.h"

#include <gtest/gtest.h>

namespace {

std::vector<FleetDevice> Site()
{
    FleetDevice lobby, plain;
    std::string error;
    EXPECT_TRUE(ParseDeviceLine("10.0.0.7 @lobby @floor2", "", lobby, error)) << error;
    EXPECT_TRUE(ParseDeviceLine("10.0.0.8", "", plain, error)) << error;
    return {lobby, plain};
}

TEST(FleetSettingsProfile, GoodLinesAreReadAsTheSettingsTextShowsTheirValues)
{
    const struct {
        const char* line;
        const char* group;
        const char* wanted;
    } cases[] = {
        {"LAN / IP Address = 10.0.0.7", "", "10.0.0.7"},
        {"Wireless / Radio 1 AP Mode = WDS (3)", "", "WDS (3)"},
        {"Wireless / Radio 1 AP Mode = wds", "", "WDS (3)"},  // a choice by its text, any case
        {"Wireless / Radio 1 AP Mode = 3", "", "WDS (3)"},    // or by its number
        {"Wireless / Radio 2 WDS Partner 8 = 00-A0-C5-FE-12-AB", "", "00:a0:c5:fe:12:ab"},
        {"@lobby Wireless / Radio 1 Channel = 11", "lobby", "11"},
        {"  @floor2 Grouping / User Limit = 64", "floor2", "64"},
        {"Rogue AP / BSS Type = Both (3)", "", "Both (3)"},
        {"Filters / Radio 2 MAC Filter 12 = 00:11:22:33:44:55", "", "00:11:22:33:44:55"},
        {"DHCP Server / Static Lease 3 Domain = \" padded \"", "", " padded "},
        {"Wireless / Radio 1 SSID = lobby = east / 2", "", "lobby = east / 2"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto profile = ParseProfile(std::string("# a comment\n\n") + c.line + "\n", "site.profile", Site(), error);
        ASSERT_TRUE(profile) << c.line << ": " << error;
        ASSERT_EQ(profile->size(), 1u) << c.line;
        EXPECT_EQ(profile->front().number, 3) << c.line;
        EXPECT_EQ(profile->front().group, c.group) << c.line;
        EXPECT_EQ(profile->front().wanted, c.wanted) << c.line;
    }
}

TEST(FleetSettingsProfile, BadLinesAreRefusedWithTheFileAndLine)
{
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"LAN IP Address = 1.2.3.4", "site.profile:2: not of the form 'Page / Setting = value'"},
        {"Lan / IP Address = 1.2.3.4", "site.profile:2: unknown page 'Lan'"},
        {"LAN / IP Adress = 1.2.3.4", "site.profile:2: unknown setting 'IP Adress' on the page 'LAN'"},
        {"Filters / Radio 1 MAC Filter 0 = 00:11:22:33:44:55", "unknown setting"},
        {"DHCP Server / Static Lease 2 Colour = red", "unknown setting"},
        {"LAN / IP Address = 1.2.3.256", "LAN / IP Address: '1.2.3.256' is not a dotted IPv4 address"},
        {"Wireless / Radio 1 AP Mode = Bridge", "'Bridge' is not one of Access Point (1), WDS with AP (2)"},
        {"Wireless / Radio 1 AP Mode = WDS (2)", "'WDS (2)' is not one of"},  // text and number disagree
        {"Wireless / Radio 1 Channel = six", "'six' is not an integer"},
        {"Wireless / Radio 1 Channel = 99999999999", "is not an integer"},
        {"Filters / Radio 1 MAC Filter 1 = 00:11:22:33:44", "is not a MAC address"},
        {"@basement LAN / IP Address = 1.2.3.4", "site.profile:2: no device of the list is in the group 'basement'"},
        {"@lobby", "a group without a setting"},
        {"@lob!by LAN / IP Address = 1.2.3.4", "is not a group name"},
        {"Admin / Password = digest:0123456789abcdef", "a secret is given in clear"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseProfile(std::string("LAN / IP Address = 10.0.0.7\n") + c.line + "\n", "site.profile", Site(),
                                  error))
            << c.line;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.line << ": " << error;
    }
}

TEST(FleetSettingsProfile, ADeviceDiffersWhereItsValueIsNotTheOneWantedForItsGroups)
{
    std::string error;
    const auto profile = ParseProfile("Wireless / Radio 1 Channel = 6\n"
                                      "@lobby Wireless / Radio 1 Channel = 11\n"  // the last line for a setting counts
                                      "Admin / Password = wanted-secret\n"
                                      "Performance / Radio 1 XR = Enable\n",
                                      "p", Site(), error);
    ASSERT_TRUE(profile) << error;
    const std::vector<SettingValue> values{{"Wireless", "Radio 1 Channel", "6", false},
                                           {"Admin", "Password", "device-secret", true}};
    const std::vector<FleetDevice> site = Site();
    const std::vector<std::string> lobby = ProfileDifferences(*profile, site[0], values);
    const std::vector<std::string> expected{"Wireless / Radio 1 Channel: wanted 11, has 6",
                                            "Admin / Password: differs from the profile's secret",
                                            "Performance / Radio 1 XR: wanted Enable (1), has nothing (the device does "
                                            "not have it)"};
    EXPECT_EQ(lobby, expected);
    const std::vector<std::string> plain = ProfileDifferences(*profile, site[1], values);
    EXPECT_EQ(plain.size(), 2u) << "channel 6 is what the device outside the lobby should have";
    for (const std::string& line : lobby)
        EXPECT_EQ(line.find("device-secret"), std::string::npos);
}

} // namespace
