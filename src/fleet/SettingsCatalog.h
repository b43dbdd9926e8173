#pragma once

#include "snmp/VariableDescriptor.h"

#include <string>
#include <vector>

// Every setting the pages can change, named as a person finds it: the page's caption as the
// menu shows it and a name on that page ("Radio 1 Channel"). The descriptors are the pages'
// own rows, so the fleet reads and shows a value exactly as the page binds it. A variable two
// pages show (the radio's super mode) is listed once, under the first page of the menu.
namespace SettingsCatalog {

struct Setting {
    std::string page;
    std::string name;
    const VariableDescriptor* variable;
    std::string oid;      // the instance read: the page's OID with ".0" or the radio's instance
    bool secret = false;  // shown as a digest unless asked for in clear
    // Not every firmware has it: read on its own, left out where the device lacks it.
    std::string feature;
};

// A table the device keeps a fixed number of rows of (MAC filters, static DHCP leases): one
// line per row and column, "<name> <row>" or "<name> <row> <column>".
struct Table {
    std::string page;
    std::string name;
    const VariableDescriptor* table;  // the index column first
    std::vector<int> columns;         // items of the table shown, in order
    bool singleColumn() const { return columns.size() == 1; }
};

// In menu order, each page's settings in the order its tables hold them.
const std::vector<Setting>& Settings();
const std::vector<Table>& Tables();

// The page's caption without the blanks the menu pads some with ("Rogue AP ").
std::string PageName(const char* caption);

// The line name of a table's row and column.
std::string RowName(const Table& table, const std::string& row, int column);

} // namespace SettingsCatalog
