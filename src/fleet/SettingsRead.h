#pragma once

#include "fleet/DeviceLink.h"
#include "fleet/SettingsCatalog.h"

#include <functional>
#include <string>
#include <vector>

// One setting as read from a device: where it is shown and its value as the page shows it,
// in clear (a secret is hidden only when written out).
struct SettingValue {
    std::string page;
    std::string name;
    std::string value;
    bool secret = false;
};

// Reads every setting of the catalog from the device in few exchanges, sent at once: the
// settings every firmware has in as few gets as fit a datagram, one get per optional feature
// (left out where the device lacks it), then a walk per table. done runs once: with the values in the catalog's order (each page's
// table rows after its other settings), or with the error that ended the reading.
void ReadSettings(DeviceLink& link,
                  std::function<void(const QvSNMPError& error, std::vector<SettingValue> values)> done);
