#include "pages/tools/ToolsVariables.h"

#include "binding/DeviceVariables.h"

namespace ToolsVariables {

namespace {

const OptionRow kTimeoutRows[] = {{1, "1 Min"},  {2, "3 Mins"}, {3, "5 Mins"},
                                  {4, "10 Mins"}, {5, "15 Mins"}, {6, "Never"}, {0, nullptr}};
const OptionRow kSnmpRows[] = {{0, "disabled"}, {1, "enabled"}, {0, nullptr}};
const QvOptionList kTimeoutOptions(kTimeoutRows);
const QvOptionList kSnmpOptions(kSnmpRows);

} // namespace

const VariableDescriptor Account[] = {
    {VTA_OID(".3.1.1"), "UserName", kSyntaxDisplayString, kAccessReadWrite},
    {VTA_OID(".3.1.2"), "Password", kSyntaxDisplayString, kAccessReadWrite},
    DeviceVariables::EndOfTable,
};

const VariableDescriptor Console[] = {
    {VTA_OID(".3.4.1"), "telnet", kSyntaxInteger, kAccessReadWrite, &DeviceVariables::DisableEnableOptions},
    {VTA_OID(".3.4.2"), "timeout", kSyntaxInteger, kAccessReadWrite, &kTimeoutOptions},
    {VTA_OID(".3.4.4"), "snmp", kSyntaxInteger, kAccessReadWrite, &kSnmpOptions},
    DeviceVariables::EndOfTable,
};

} // namespace ToolsVariables
