#pragma once

#include "snmp/VariableDescriptor.h"

#include <optional>
#include <string>
#include <vector>

// The text form of a device's settings: one "Page / Setting = value" line each. Values read
// as the pages show them: addresses dotted, MAC addresses aa:bb:cc:dd:ee:ff, a choice as
// "Text (N)"; a text with blanks at its ends, quotes, control characters or nothing at all is
// quoted with C escapes, so every line reads back to the same value.
namespace SettingsText {

struct Line {
    std::string page;
    std::string name;
    std::string value;  // as shown

    bool operator==(const Line&) const = default;
};

// The value as shown for the variable, from an item's text as a request leaves it (a choice
// already as its option's text, a MAC address as twelve hex digits).
std::string Shown(const VariableDescriptor& variable, const std::string& itemValue);

// "digest:" and the first 16 hex digits of SHA-256(salt, value).
std::string Digest(const std::string& salt, const std::string& value);
bool IsDigest(const std::string& shown);

// A value for a line: quoted when it must be.
std::string Quoted(const std::string& value);

std::string Format(const Line& line);
std::string Format(const std::vector<Line>& lines);  // one line each, "\n" after each

// A line back: the page before the first " / ", the setting before the first " = ", the
// value unquoted. Empty with why set when the line is not of that form.
std::optional<Line> Parse(const std::string& text, std::string& why);
// Every line of a text (blank lines and "#" comments skipped); the first bad line ends it.
std::optional<std::vector<Line>> ParseAll(const std::string& text, std::string& why);

} // namespace SettingsText
