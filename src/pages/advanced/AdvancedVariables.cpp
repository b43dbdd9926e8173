#include "pages/advanced/AdvancedVariables.h"

#include "binding/DeviceVariables.h"

namespace AdvancedVariables {

namespace {

const OptionRow kTransmitPowerRows[] = {{1, "Full"},         {2, "Half(-3dB)"}, {3, "Quarter(-6dB)"},
                                        {4, "Eighth(-9dB)"}, {5, "Min"},        {0, nullptr}};
const OptionRow kRadioWaveRows[] = {{0, "Off"}, {1, "On"}, {0, nullptr}};
const OptionRow kAntennaRows[] = {{0, "Diversity"}, {1, "Left Antenna"}, {2, "Right Antenna"}, {0, nullptr}};
const QvOptionList kTransmitPowerOptions(kTransmitPowerRows);
const QvOptionList kRadioWaveOptions(kRadioWaveRows);
const QvOptionList kAntennaOptions(kAntennaRows);
const QvOptionList& kDisableEnable = DeviceVariables::DisableEnableOptions;

const OptionRow kAccessControlRows[] = {{1, "Disable"}, {2, "Accept"}, {3, "Reject"}, {0, nullptr}};
// "Enable" comes first: index 0 of these combo boxes is the value 1.
const OptionRow kEnableRows[] = {{1, "Enable"}, {0, "Disable"}, {0, nullptr}};
const QvOptionList kAccessControl(kAccessControlRows);
const QvOptionList kEnable(kEnableRows);

const OptionRow kFunctionRows[] = {{0, "Disable"}, {1, "Enable"}, {0, nullptr}};
const QvOptionList kFunctionOptions(kFunctionRows);

const OptionRow kStateRows[] = {{0, "disabled"}, {1, "enabled"}, {0, nullptr}};
const OptionRow kMasterAuthRows[] = {
    {1, "Open System"}, {2, "Shared Key"}, {3, "Open System / Shared Key"}, {4, "802.1x"}, {5, "WPA-EAP"},
    {6, "WPA-PSK"}, {7, "WPA2-EAP"}, {8, "WPA2-PSK"}, {9, "WPA-Auto-EAP"}, {10, "WPA-Auto-PSK"}, {0, nullptr}};
const OptionRow kGuestAuthRows[] = {{1, "None"}, {2, "Open System"}, {3, "Shared Key"}, {0, nullptr}};
const OptionRow kKeyIndexRows[] = {{1, "First"}, {2, "Second"}, {3, "Third"}, {4, "Fourth"}, {0, nullptr}};
const QvOptionList kState(kStateRows);
const QvOptionList kMasterAuth(kMasterAuthRows);
const QvOptionList kGuestAuthOptions(kGuestAuthRows);
const QvOptionList kKeyIndex(kKeyIndexRows);

const OptionRow kBssTypeRows[] = {{1, "AP BSS"}, {2, "Ad Hoc"}, {3, "Both"}, {0, nullptr}};
const QvOptionList kBssType(kBssTypeRows);

const OptionRow kLevelRows[] = {{0, "disable"}, {1, "enable"}, {0, nullptr}};
const QvOptionList kLevelOptions(kLevelRows);

} // namespace

const VariableDescriptor Performance[] = {
    {VTA_OID(".2.3.1.11"), "adSuperMode", kSyntaxInteger, kAccessReadWrite, &DeviceVariables::SuperModeOptions},
    {VTA_OID(".2.3.1.1"), "adFrequency", kSyntaxDisplayString, kAccessReadOnly},
    {VTA_OID(".2.3.1.2"), "adChannel", kSyntaxInteger, kAccessReadWrite},
    {VTA_OID(".2.3.1.3"), "adChannelList", kSyntaxDisplayString, kAccessReadOnly},
    {VTA_OID(".2.3.1.4"), "adDataRate", kSyntaxDisplayString, kAccessReadWrite},
    {VTA_OID(".2.3.1.5"), "adDataRateList", kSyntaxDisplayString, kAccessReadOnly},
    {VTA_OID(".2.3.1.6"), "adBeaconInterval", kSyntaxInteger, kAccessReadWrite},
    {VTA_OID(".2.3.1.7"), "adDTIM", kSyntaxInteger, kAccessReadWrite},
    {VTA_OID(".2.3.1.8"), "adFragmentLength", kSyntaxInteger, kAccessReadWrite},
    {VTA_OID(".2.3.1.9"), "adRTSLength", kSyntaxInteger, kAccessReadWrite},
    {VTA_OID(".2.3.1.10"), "adTransmitPower", kSyntaxInteger, kAccessReadWrite, &kTransmitPowerOptions},
    {VTA_OID(".2.3.1.12"), "adRadioWave", kSyntaxInteger, kAccessReadWrite, &kRadioWaveOptions},
    DeviceVariables::EndOfTable,
};
const VariableDescriptor XR[] = {
    {VTA_OID(".2.3.1.99"), "adXR", kSyntaxInteger, kAccessReadWrite, &kDisableEnable},
    DeviceVariables::EndOfTable,
};
const VariableDescriptor AutoChannelScan[] = {
    {VTA_OID(".2.3.1.14"), "adAutoChannelScan", kSyntaxInteger, kAccessReadWrite, &kDisableEnable},
    DeviceVariables::EndOfTable,
};
const VariableDescriptor ShortPreamble[] = {
    {VTA_OID(".2.3.1.17"), "advancedPerformanceShortPreamble", kSyntaxInteger, kAccessReadWrite, &kDisableEnable},
    DeviceVariables::EndOfTable,
};
const VariableDescriptor WMM[] = {
    {VTA_OID(".2.3.1.18"), "advancedPerformanceWMM", kSyntaxInteger, kAccessReadWrite, &kDisableEnable},
    DeviceVariables::EndOfTable,
};
const VariableDescriptor AntennaDiversity[] = {
    {VTA_OID(".2.3.1.19"), "advancedPerformanceAntennaDiversity", kSyntaxInteger, kAccessReadWrite,
     &kAntennaOptions},
    DeviceVariables::EndOfTable,
};

const VariableDescriptor Filter[] = {
    {VTA_OID(".2.4.1.1.1.1"), "adAccSettingWirelessAccessControl", kSyntaxInteger, kAccessInvalid, &kAccessControl},
    {VTA_OID(".2.4.3.1.1.1"), "adInternalStationConnection", kSyntaxInteger, kAccessInvalid, &kEnable},
    {VTA_OID(".2.4.3.1.2.1"), "adEthernet2WLANAccess", kSyntaxInteger, kAccessInvalid, &kEnable},
    {VTA_OID(".2.4.3.1.3.1"), "adInternaStationConnectionBetweenag", kSyntaxInteger, kAccessInvalid, &kEnable},
    {VTA_OID(".2.4.1.1.1.2"), "adAccSettingWirelessAccessControl", kSyntaxInteger, kAccessInvalid, &kAccessControl},
    {VTA_OID(".2.4.3.1.1.2"), "adInternalStationConnection", kSyntaxInteger, kAccessInvalid, &kEnable},
    {VTA_OID(".2.4.3.1.2.2"), "adEthernet2WLANAccess", kSyntaxInteger, kAccessInvalid, &kEnable},
    {VTA_OID(".2.4.3.1.3.2"), "adInternaStationConnectionBetweenag", kSyntaxInteger, kAccessInvalid, &kEnable},
    DeviceVariables::EndOfTable,
};

const VariableDescriptor MacFilter[2][3] = {
    {
        {VTA_OID(".2.4.2.1.2.1"), "No.", kSyntaxInteger, kAccessNotAccessible},
        {VTA_OID(".2.4.2.1.2.1"), "MAC Address", kSyntaxMacAddress, kAccessReadWrite},
        DeviceVariables::EndOfTable,
    },
    {
        {VTA_OID(".2.4.2.1.2.2"), "No.", kSyntaxInteger, kAccessNotAccessible},
        {VTA_OID(".2.4.2.1.2.2"), "MAC Address", kSyntaxMacAddress, kAccessReadWrite},
        DeviceVariables::EndOfTable,
    },
};

const VariableDescriptor Grouping[] = {
    {VTA_OID(".2.6.1"), "LoadBalance", kSyntaxInteger, kAccessReadWrite, &DeviceVariables::DisableEnableOptions},
    {VTA_OID(".2.6.2"), "UserLimit(0-64)", kSyntaxInteger, kAccessReadWrite},
    {VTA_OID(".2.6.3"), "LinkIntegrate", kSyntaxInteger, kAccessReadWrite, &DeviceVariables::DisableEnableOptions},
    {VTA_OID(".2.6.4"), "EthernetLinkStatus", kSyntaxDisplayString, kAccessReadOnly},
    DeviceVariables::EndOfTable,
};

const VariableDescriptor DhcpFunction[] = {
    {VTA_OID(".2.7.1"), "Dynamic IP Function", kSyntaxInteger, kAccessReadWrite, &kFunctionOptions},
    DeviceVariables::EndOfTable,
};

const VariableDescriptor VlanState[] = {
    {VTA_OID(".2.9.3.1.1"), "adVlanState", kSyntaxInteger, kAccessReadWrite, &kState},
    DeviceVariables::EndOfTable,
};

#define MASTER_SSID(R)                                                                                     \
    {                                                                                                      \
        {VTA_OID(".2.9.1.1.1." R), "adMSSIDSSID", kSyntaxDisplayString, kAccessReadWrite},                 \
        {VTA_OID(".2.9.1.1.2." R), "adMSSIDAuth", kSyntaxInteger, kAccessReadWrite, &kMasterAuth},         \
        {VTA_OID(".2.5.1.1.2." R), "adMSSIDEncryption", kSyntaxInteger, kAccessReadWrite, &kState},        \
        {VTA_OID(".2.5.1.1.3." R), "adMSSIDKeyIndex", kSyntaxInteger, kAccessReadWrite, &kKeyIndex},       \
        {VTA_OID(".2.9.1.1.3." R), "adVlanTagID", kSyntaxInteger, kAccessReadWrite},                       \
        DeviceVariables::EndOfTable,                                                                       \
    }
const VariableDescriptor MasterSsid[2][6] = {MASTER_SSID("1"), MASTER_SSID("2")};
#undef MASTER_SSID

// Columns of the guest table at .2.9.2.1.C.<radio>.<guest>.
#define GUEST_SSID(RG)                                                                                     \
    {                                                                                                      \
        {VTA_OID(".2.9.2.1.2." RG), "adMSSIDState", kSyntaxInteger, kAccessReadWrite, &kState},            \
        {VTA_OID(".2.9.2.1.3." RG), "adMSSIDSSID", kSyntaxDisplayString, kAccessReadWrite},                \
        {VTA_OID(".2.9.2.1.4." RG), "adMSSIDAuth", kSyntaxInteger, kAccessReadWrite, &kGuestAuthOptions},  \
        {VTA_OID(".2.9.2.1.6." RG), "adMSSIDKeyIndex", kSyntaxInteger, kAccessReadWrite, &kKeyIndex},      \
        {VTA_OID(".2.9.2.1.7." RG), "adMSSIDKey", kSyntaxDisplayString, kAccessReadWrite},                 \
        {VTA_OID(".2.9.2.1.9." RG), "adVlanTagID", kSyntaxInteger, kAccessReadWrite},                      \
        DeviceVariables::EndOfTable,                                                                       \
    }
const VariableDescriptor GuestSsid[2][3][7] = {
    {GUEST_SSID("1.1"), GUEST_SSID("1.2"), GUEST_SSID("1.3")},
    {GUEST_SSID("2.1"), GUEST_SSID("2.2"), GUEST_SSID("2.3")},
};
#undef GUEST_SSID

const VariableDescriptor RogueDetect[] = {
    {VTA_OID(".2.10.1.0"), "bssTypeDetected", kSyntaxInteger, kAccessReadWrite, &kBssType},
    {VTA_OID(".2.10.2.0"), "bandTypeDetected", kSyntaxInteger, kAccessReadWrite},
    {VTA_OID(".2.10.3.0"), "securityTypeDetected", kSyntaxInteger, kAccessReadWrite},
    DeviceVariables::EndOfTable,
};

const VariableDescriptor LogSettings[] = {
    {VTA_OID(".2.11.1.0"), "adSystemLevel", kSyntaxInteger, kAccessReadWrite, &kLevelOptions},
    {VTA_OID(".2.11.2.0"), "adWirelessLevel", kSyntaxInteger, kAccessReadWrite, &kLevelOptions},
    {VTA_OID(".2.11.3.0"), "adNoticeLevel", kSyntaxInteger, kAccessReadWrite, &kLevelOptions},
    {VTA_OID(".2.11.9.0"), "adLogServerIP", kSyntaxIpAddress, kAccessReadWrite},
    DeviceVariables::EndOfTable,
};

} // namespace AdvancedVariables
