#include "fleet/LinkRun.h"

#include "fleet/DeviceAddress.h"
#include "fleet/FleetRun.h"

#include <QObject>
#include <QTimer>

#include <memory>

std::vector<DeviceOutcome> RunOverLinks(const std::vector<FleetDevice>& devices, const FleetOptions& options,
                                        const std::string& activity, const LinkJob& job)
{
    std::vector<std::unique_ptr<DeviceLink>> links;
    ProgressLine progress(activity, devices.size());
    QObject lookups;  // the name lookups still under way end with the run
    const DeviceJob deviceJob = [&](size_t index, std::function<void(DeviceOutcome)> done) {
        const std::string label = devices[index].label();
        ResolveDevice(devices[index], &lookups, [&, index, label, done](const QHostAddress& address,
                                                                          const std::string& why) {
            if (address.isNull())
                return done({label, false, why, {}});
            links.push_back(std::make_unique<DeviceLink>(devices[index], address, options.retries));
            const size_t slot = links.size() - 1;
            DeviceLink* link = links.back().get();
            job(*link, label, [&, slot, link, done](DeviceOutcome outcome) {
                link->release();
                done(std::move(outcome));
                // A finished device's requests and their lists go once the completion that
                // ended it has returned, so a large site holds only the devices under way.
                QTimer::singleShot(0, &lookups, [&links, slot] {
                    if (links[slot] && links[slot]->idle())
                        links[slot].reset();
                });
            });
        });
    };
    const auto interrupt = [&] {
        for (const auto& link : links)
            if (link)
                link->abandon();
    };
    return RunFleet(devices, options.parallel, deviceJob, progress, interrupt);
}
