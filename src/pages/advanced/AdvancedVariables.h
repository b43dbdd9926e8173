#pragma once

#include "snmp/QvOptionList.h"
#include "snmp/VariableDescriptor.h"

// The settings variables of the "Advanced" menu's pages, one table per binding. They live
// apart from the pages so that vta-fleet reads the very tables the pages bind, without the
// widget library. Each table ends with an empty row.
namespace AdvancedVariables {

// Performance, per radio: the page adds the radio's instance as the list's instance suffix.
// Super mode, frequency, channel, channel list, data rate, rate list, beacon interval, DTIM,
// fragment length, RTS length, transmit power, radio wave.
extern const VariableDescriptor Performance[];
// Features not every firmware has, one table each (the page probes them one by one).
extern const VariableDescriptor XR[];
extern const VariableDescriptor AutoChannelScan[];
extern const VariableDescriptor ShortPreamble[];
extern const VariableDescriptor WMM[];
extern const VariableDescriptor AntennaDiversity[];

// Filters, single instances, every item invalid until the page raises those of the radio it
// shows: per radio (items 4r .. 4r+3) access control, station connection, Ethernet to WLAN
// access, station connection between a and g.
extern const VariableDescriptor Filter[];
inline constexpr int kFilterItemsPerRadio = 4;
// The MAC filter table of radio r (index 0: radio 1): the row index, then the address
// (twelve zeros when free).
extern const VariableDescriptor MacFilter[2][3];

// Grouping (scalars): load balance, user limit, link integrate, Ethernet link status.
extern const VariableDescriptor Grouping[];

// The DHCP server's on/off switch (scalar); its pools are DeviceVariables' rows.
extern const VariableDescriptor DhcpFunction[];

// Multi-SSID (single instances): the VLAN state; per radio the master SSID's SSID, auth,
// encryption, key index and VLAN tag; per radio and guest its state, SSID, auth, key index,
// key and VLAN tag.
extern const VariableDescriptor VlanState[];
extern const VariableDescriptor MasterSsid[2][6];
extern const VariableDescriptor GuestSsid[2][3][7];

// Rogue AP detection settings (single instances): BSS type, band bits, security bits.
extern const VariableDescriptor RogueDetect[];

// System log settings (single instances): system, wireless and notice level, log server.
extern const VariableDescriptor LogSettings[];

} // namespace AdvancedVariables
