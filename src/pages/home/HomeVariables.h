#pragma once

#include "snmp/VariableDescriptor.h"

// The variables of the "Home" menu's pages other than the wireless page's (WirlessVariables),
// apart from the pages so that vta-fleet reads the very rows the pages bind.
namespace HomeVariables {

// The Information page (scalars): the MIB-II system group's description, object ID and up
// time (read only), then contact, name and location. Ends with an empty row.
extern const VariableDescriptor SystemGroup[];
enum SystemItem { kDescription = 0, kObjectId, kUpTime, kContact, kName, kLocation };

} // namespace HomeVariables
