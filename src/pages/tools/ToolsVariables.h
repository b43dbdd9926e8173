#pragma once

#include "snmp/VariableDescriptor.h"

// The settings variables of the "Tools" menu's pages, apart from the pages so that vta-fleet
// reads the very tables the pages bind, without the widget library. Each ends with an empty row.
namespace ToolsVariables {

// Admin (scalars): the administrator's user name and password.
extern const VariableDescriptor Account[];
// Miscellaneous (scalars): telnet, console time-out, SNMP.
extern const VariableDescriptor Console[];

} // namespace ToolsVariables
