#include "fleet/SettingsCommand.h"

#include "fleet/DurableStore.h"
#include "fleet/FolderCheck.h"
#include "fleet/LinkRun.h"
#include "fleet/SettingsHistory.h"
#include "fleet/SettingsRead.h"
#include "fleet/SettingsText.h"
#include "fleet/StopSignals.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <map>
#include <optional>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kSaltFile = ".settings-salt";
constexpr int kSaltBytes = 32;

bool WritePrivate(const std::string& path, const std::string& text, int flags, std::string& why)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0600);
    if (fd < 0) {
        why = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    // The mode is the one asked for even where an umask would have widened nothing but a
    // file left by an older run might have another.
    bool ok = ::fchmod(fd, 0600) == 0;
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        ok = written > 0;
        done += ok ? static_cast<size_t>(written) : 0;
    }
    if (!ok)
        why = "cannot write " + path + ": " + std::strerror(errno);
    return ::close(fd) == 0 && ok;
}

std::optional<std::string> ReadWhole(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll().toStdString();
}

std::string Listed(const std::vector<std::string>& labels)
{
    std::string text;
    for (const std::string& label : labels)
        text += (text.empty() ? "" : ", ") + label;
    return text;
}

std::string CommitMessage(const std::map<std::string, std::vector<std::string>>& byResult,
                          const std::vector<std::string>& failed)
{
    std::string summary, details;
    for (const char* kind : {"changed", "added"}) {
        const auto found = byResult.find(kind);
        if (found == byResult.end() || found->second.empty())
            continue;
        summary += (summary.empty() ? "" : ", ") + std::to_string(found->second.size()) + " " + kind;
        details += std::string(kind) + ": " + Listed(found->second) + "\n";
    }
    if (!failed.empty()) {
        summary += ", " + std::to_string(failed.size()) + " failed";
        details += "failed: " + Listed(failed) + "\n";
    }
    return "settings: " + summary + "\n\n" + details;
}

} // namespace

std::string SettingsFileName(const std::string& label) { return label + ".settings"; }

bool FolderSalt(const std::string& folder, std::string& salt, std::string& error)
{
    const std::string path = folder + "/" + kSaltFile;
    if (std::optional<std::string> known = ReadWhole(path); known && !known->empty()) {
        salt = *known;
        return true;
    }
    QByteArray random(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(random.begin(), random.end());
    salt = random.toHex().toStdString() + "\n";
    // Exclusive: a run beside this one that made it first wins, and its salt is read back.
    if (!WritePrivate(path, salt, O_EXCL, error)) {
        std::optional<std::string> other = ReadWhole(path);
        if (!other || other->empty())
            return false;
        salt = *other;
    }
    return true;
}

bool RunSettings(const std::vector<FleetDevice>& devices, const std::string& folder, const FleetOptions& options,
                 std::vector<DeviceOutcome>& outcomes, std::string& error)
{
    const std::string root = QFileInfo(QString::fromStdString(folder)).absoluteFilePath().toStdString();
    if (std::string why; !FolderTakesFiles(root, why)) {
        error = "cannot write in the settings folder " + root + ": " + why;
        return false;
    }
    std::unique_ptr<SettingsHistory> history;
    if (options.history && !(history = SettingsHistory::Open(root, true, error)))
        return false;
    std::string salt;
    if (!FolderSalt(root, salt, error))
        return false;

    std::map<std::string, std::string> texts;  // by label, of the devices read
    outcomes = RunOverLinks(devices, options, "settings", [&](DeviceLink& link, const std::string& label, auto done) {
        ReadSettings(link, [&texts, &salt, &options, label, done](const QvSNMPError& failed,
                                                                  std::vector<SettingValue> values) {
            if (failed.code != 0)
                return done({label, false, failed.message, {}});
            std::vector<SettingsText::Line> lines;
            for (SettingValue& value : values)
                lines.push_back({std::move(value.page), std::move(value.name),
                                 value.secret && !options.withSecrets ? SettingsText::Digest(salt, value.value)
                                                                      : std::move(value.value)});
            texts[label] = SettingsText::Format(lines);
            done({label, true, "read", {}});
        });
    });
    // A stopped run with a history leaves the repository as it was: no file, no commit.
    const StopSignals* stop = StopSignals::installed();
    if (history && stop && stop->received())
        return true;

    DurableStore store;
    std::vector<std::string> failed;
    for (DeviceOutcome& outcome : outcomes) {
        const auto text = texts.find(outcome.device);
        if (!outcome.ok || text == texts.end()) {
            if (outcome.ending == DeviceOutcome::Ending::Finished)
                failed.push_back(outcome.device + " (" + outcome.result + ")");
            continue;
        }
        const std::string name = SettingsFileName(outcome.device);
        const std::string path = root + "/" + name;
        const std::optional<std::string> onDisk = ReadWhole(path);
        const std::optional<std::string> before = history ? history->Committed(name) : onDisk;
        outcome.result = !before ? "added" : *before == text->second ? "unchanged" : "changed";
        outcome.fields = {{"file", path}};
        if (onDisk == text->second)
            continue;
        const std::string temporary = root + "/." + name + ".part";
        std::string why;
        if (!WritePrivate(temporary, text->second, O_TRUNC, why)) {
            ::unlink(temporary.c_str());
            outcome.ok = false;
            outcome.result = why;
            continue;
        }
        store.store(QString::fromStdString(temporary), QString::fromStdString(path),
                    [&outcome](bool kept, const QString& pathOrWhy) {
                        if (!kept) {
                            outcome.ok = false;
                            outcome.result = pathOrWhy.toStdString();
                        }
                    },
                    DurableStore::Existing::Replace);
    }
    store.deliverNow();
    if (!history)
        return true;
    // A file the store could not keep stays out of the commit.
    std::map<std::string, std::vector<std::string>> byResult;  // labels by "added" / "changed"
    std::vector<std::string> kept;
    for (const DeviceOutcome& outcome : outcomes) {
        if (outcome.ok && texts.count(outcome.device) && outcome.result != "unchanged") {
            byResult[outcome.result].push_back(outcome.device);
            kept.push_back(SettingsFileName(outcome.device));
        } else if (!outcome.ok && texts.count(outcome.device)) {
            failed.push_back(outcome.device + " (" + outcome.result + ")");
        }
    }
    // A run where nothing changed makes no commit.
    return kept.empty() || history->Commit(kept, CommitMessage(byResult, failed), error);
}
