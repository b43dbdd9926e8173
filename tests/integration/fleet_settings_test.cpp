// `vta-fleet settings`, `diff` and `audit` against the simulator: the settings text of a
// device, its history in a Git repository (read back here with git itself), and a profile.
#include "support/DevsimAgent.h"
#include "support/DeviceTools.h"
#include "support/FileContents.h"
#include "support/FleetTool.h"
#include "support/FreePort.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

namespace {

const QString kChannel1 = VTA_OID(".1.1.1.3.1");
const QString kPassword = VTA_OID(".3.1.2.0");
const QString kWepKey = VTA_OID(".2.5.3.1.1.1.1");

// git as a reader nobody here wrote: what the repository holds.
QString Git(const QString& repository, const QStringList& arguments)
{
    QProcess git;
    git.setWorkingDirectory(repository);
    git.start("git", QStringList{"-c", "safe.directory=*"} + arguments);
    if (!git.waitForFinished(30000) || git.exitCode() != 0)
        return "git failed: " + QString::fromUtf8(git.readAllStandardError());
    return QString::fromUtf8(git.readAllStandardOutput()).trimmed();
}

int Mode(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? static_cast<int>(status.st_mode & 0777) : -1;
}

class FleetSettings : public ::testing::Test {
protected:
    void SetUp() override { start({}); }

    void start(const QStringList& extra)
    {
        device = std::make_unique<DevsimAgent>(extra);
        ASSERT_TRUE(device->start()) << device->error();
        // The second device never answers: nothing listens on its port.
        silentLabel = "127.0.0.1:" + QString::number(FreeUdpPort());
        QFile list(folder.filePath("site.txt"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
        list.write((label() + " /Rpublic /Wprivate @lobby\n" + silentLabel + "\n").toUtf8());
    }

    QString label() const { return "127.0.0.1:" + QString::number(device->port()); }
    QString settingsDir() const { return folder.filePath("settings"); }
    QString fileOf(const QString& device) const { return settingsDir() + "/" + device + ".settings"; }

    FleetResult run(const QStringList& arguments, const QString& list = {})
    {
        return RunFleetTool(QStringList{"--devices", list.isEmpty() ? folder.filePath("site.txt") : list, "--retries",
                                        "0", "--json"} + arguments,
                            FleetEnvironment(folder.path()));
    }
    FleetResult plain(const QStringList& arguments)
    {
        return RunFleetTool(QStringList{"--devices", folder.filePath("site.txt"), "--retries", "0"} + arguments,
                            FleetEnvironment(folder.path()));
    }

    // The value of a line of the device's settings file.
    QString valueIn(const QString& text, const QString& setting) const
    {
        for (const QString& line : text.split('\n'))
            if (line.startsWith(setting + " = "))
                return line.mid(setting.size() + 3);
        return "(missing)";
    }

    QTemporaryDir folder;
    std::unique_ptr<DevsimAgent> device;
    QString silentLabel;
};

TEST_F(FleetSettings, EachSettingIsALineAsThePagesShowItAndAFailedDeviceKeepsItsFile)
{
    ASSERT_TRUE(ToolSet(device->port(), VTA_OID(".2.2.1.2.1.3"), "x", "00A0C5FE12AB"));
    ASSERT_TRUE(ToolSet(device->port(), kPassword, "s", "s3cret-admin"));
    QDir().mkpath(settingsDir());
    QFile old(fileOf(silentLabel));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("LAN / IP Address = 10.9.9.9\n");
    old.close();

    const FleetResult result = run({"settings", settingsDir()});
    EXPECT_EQ(result.exitCode, 1) << "one device failed: " << result.errors.toStdString();
    EXPECT_EQ(result.outcome(label()).value("result").toString(), "added") << result.output.toStdString();
    EXPECT_FALSE(result.outcome(silentLabel).value("ok").toBool());
    EXPECT_FALSE(result.outcome(silentLabel).value("result").toString().isEmpty());
    EXPECT_EQ(FileContents(fileOf(silentLabel)), "LAN / IP Address = 10.9.9.9\n") << "a failed device keeps its file";

    const QString text = QString::fromUtf8(FileContents(fileOf(label())));
    EXPECT_EQ(valueIn(text, "LAN / IP Address"), "192.168.0.50");
    EXPECT_EQ(valueIn(text, "Wireless / Radio 1 AP Mode"), "Access Point (1)");
    EXPECT_EQ(valueIn(text, "Wireless / Radio 1 WDS Partner 3"), "00:a0:c5:fe:12:ab");
    EXPECT_EQ(valueIn(text, "DHCP Server / Static Lease 1 IP").count('.'), 3) << text.toStdString();
    EXPECT_TRUE(valueIn(text, "Admin / Password").startsWith("digest:"));
    EXPECT_FALSE(text.contains("s3cret-admin"));
    EXPECT_EQ(Mode(fileOf(label())), 0600);
    EXPECT_EQ(Mode(settingsDir() + "/.settings-salt"), 0600);
    // Every line is of the form, and the order is the same on the next run.
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(line.contains(" / ") && line.contains(" = ")) << line.toStdString();
    const FleetResult again = run({"settings", settingsDir()});
    EXPECT_EQ(again.outcome(label()).value("result").toString(), "unchanged");
    EXPECT_EQ(QString::fromUtf8(FileContents(fileOf(label()))), text);

    const FleetResult clear = run({"--with-secrets", "settings", settingsDir()});
    EXPECT_EQ(valueIn(QString::fromUtf8(FileContents(fileOf(label()))), "Admin / Password"), "s3cret-admin");
    EXPECT_EQ(clear.outcome(label()).value("result").toString(), "changed");
}

TEST_F(FleetSettings, HistoryCommitsWhatChangedAndDiffShowsIt)
{
    const QString repo = settingsDir();
    ASSERT_EQ(run({"--history", "settings", repo}).exitCode, 1);
    EXPECT_EQ(Git(repo, {"rev-list", "--count", "HEAD"}), "1");
    EXPECT_EQ(Git(repo, {"ls-files"}), QString(".gitignore\n" + label() + ".settings"));
    EXPECT_TRUE(Git(repo, {"log", "-1", "--format=%B"}).contains("failed: " + silentLabel));
    EXPECT_EQ(Git(repo, {"status", "--porcelain"}), "") << "the salt stays out, nothing is left over";

    EXPECT_EQ(run({"--history", "settings", repo}).exitCode, 1);
    EXPECT_EQ(Git(repo, {"rev-list", "--count", "HEAD"}), "1") << "no change, no commit";
    const QString first = Git(repo, {"rev-parse", "HEAD"});

    const QString before = valueIn(QString::fromUtf8(FileContents(fileOf(label()))), "Wireless / Radio 1 Channel");
    const QString wanted = before == "11" ? "6" : "11";
    ASSERT_TRUE(ToolSet(device->port(), kChannel1, "i", wanted));
    ASSERT_TRUE(ToolSet(device->port(), kWepKey, "s", "0123456789"));
    ASSERT_EQ(run({"--history", "settings", repo}).exitCode, 1);
    EXPECT_EQ(Git(repo, {"rev-list", "--count", "HEAD"}), "2");
    EXPECT_TRUE(Git(repo, {"log", "-1", "--format=%B"}).contains("changed: " + label()));

    // The change shows in the next diff, and nothing else does.
    const FleetResult diff = plain({"diff", repo});
    ASSERT_EQ(diff.exitCode, 0) << diff.errors.toStdString();
    const QStringList lines = diff.output.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << diff.output.toStdString();
    EXPECT_TRUE(lines[0].startsWith(label())) << lines[0].toStdString();
    EXPECT_EQ(lines[1].trimmed(), "Wireless / Radio 1 Channel: " + before + " -> " + wanted);
    EXPECT_TRUE(QRegularExpression("^Wireless / Radio 1 WEP Key 1: digest:[0-9a-f]{16} -> digest:[0-9a-f]{16}$")
                    .match(lines[2].trimmed())
                    .hasMatch())
        << lines[2].toStdString();
    EXPECT_FALSE(diff.output.contains("0123456789"));
    // The same from a commit id and from a date before the change.
    EXPECT_EQ(plain({"diff", repo, first}).output, diff.output);
    EXPECT_EQ(plain({"diff", repo, "2000-01-01"}).output.count("first recorded"), 1);
    EXPECT_EQ(plain({"diff", repo, "2100-01-01 00:00"}).output, "") << "since the last run nothing changed";
    const FleetResult unknown = plain({"diff", repo, "not-a-commit"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.errors.contains("not-a-commit")) << unknown.errors.toStdString();
}

TEST_F(FleetSettings, AStoppedRunLeavesTheRepositoryAsItWas)
{
    // Every answer comes late: the reading lasts seconds, time to stop it in the middle.
    start({"--delay-ms", "150"});
    const QString repo = settingsDir();
    ASSERT_EQ(run({"--history", "settings", repo}).exitCode, 1);
    ASSERT_TRUE(ToolSet(device->port(), kChannel1, "i", "1"));
    const QString head = Git(repo, {"rev-parse", "HEAD"});
    const QByteArray index = FileContents(repo + "/.git/index");
    const QByteArray text = FileContents(fileOf(label()));

    QProcess fleet;
    fleet.setProcessEnvironment(FleetEnvironment(folder.path()));
    fleet.start(QStringLiteral(VTA_BIN_DIR) + "/vta-fleet",
                {"--devices", folder.filePath("site.txt"), "--retries", "0", "--history", "settings", repo});
    ASSERT_TRUE(fleet.waitForStarted());
    QThread::msleep(1500);
    ASSERT_EQ(fleet.state(), QProcess::Running) << "the reading ended before it could be stopped";
    ::kill(static_cast<pid_t>(fleet.processId()), SIGINT);
    ASSERT_TRUE(fleet.waitForFinished(10000));
    EXPECT_EQ(fleet.exitCode(), 130) << fleet.readAllStandardError().toStdString();

    EXPECT_EQ(Git(repo, {"rev-parse", "HEAD"}), head);
    EXPECT_EQ(FileContents(repo + "/.git/index"), index);
    EXPECT_EQ(FileContents(fileOf(label())), text);
    EXPECT_EQ(Git(repo, {"status", "--porcelain", "--ignored"}), "!! .settings-salt") << "no file is left behind";
}

TEST_F(FleetSettings, AuditComparesWithAProfileAndRefusesABadOneBeforeAskingAnyDevice)
{
    // The settings text of a device, secrets in clear, is a profile it matches.
    ASSERT_EQ(run({"--with-secrets", "settings", settingsDir()}).exitCode, 1);
    const QString text = QString::fromUtf8(FileContents(fileOf(label())));
    const QString alone = folder.filePath("alone.txt");
    QFile list(alone);
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write((label() + " @lobby\n").toUtf8());
    list.close();
    auto writeProfile = [&](const QString& name, const QString& content) {
        QFile profile(folder.filePath(name));
        EXPECT_TRUE(profile.open(QIODevice::WriteOnly));
        profile.write(content.toUtf8());
        return profile.fileName();
    };
    const QString matching = writeProfile("matching.profile", text);
    FleetResult audit = RunFleetTool({"--devices", alone, "--retries", "0", "audit", matching},
                                     FleetEnvironment(folder.path()));
    EXPECT_EQ(audit.exitCode, 0) << audit.output.toStdString() << audit.errors.toStdString();

    const QString channel = valueIn(text, "Wireless / Radio 1 Channel");
    const QString other = channel == "11" ? "6" : "11";
    const QString differing = writeProfile(
        "differing.profile", "# site\nLAN / IP Address = 192.168.0.50\n@lobby Wireless / Radio 1 Channel = " + other +
                                 "\nAdmin / Password = not-the-password\n");
    audit = RunFleetTool({"--devices", alone, "--retries", "0", "audit", differing}, FleetEnvironment(folder.path()));
    EXPECT_EQ(audit.exitCode, 1);
    EXPECT_TRUE(audit.output.contains("Wireless / Radio 1 Channel: wanted " + other + ", has " + channel))
        << audit.output.toStdString();
    EXPECT_TRUE(audit.output.contains("Admin / Password: differs"));
    EXPECT_FALSE(audit.output.contains("not-the-password"));
    EXPECT_FALSE(audit.output.contains("IP Address"));

    // metrics counts the same differences.
    const FleetResult metrics = RunFleetTool({"--devices", alone, "--retries", "0", "--profile", differing, "metrics"},
                                             FleetEnvironment(folder.path()));
    EXPECT_TRUE(metrics.output.contains("vta_settings_differing{device=\"" + label() + "\"} 2\n"))
        << metrics.output.toStdString();

    // One bad line stops the run before any device is asked: the silent one would take seconds.
    const QString bad = writeProfile("bad.profile", "LAN / IP Address = 192.168.0.50\nLAN / IP Adress = 10.0.0.1\n");
    QElapsedTimer clock;
    clock.start();
    audit = RunFleetTool({"--devices", folder.filePath("site.txt"), "--retries", "5", "audit", bad},
                         FleetEnvironment(folder.path()));
    EXPECT_EQ(audit.exitCode, 2);
    EXPECT_TRUE(audit.errors.contains(bad + ":2: unknown setting 'IP Adress'")) << audit.errors.toStdString();
    EXPECT_TRUE(audit.output.isEmpty());
    EXPECT_LT(clock.elapsed(), 3000);
}

// A firmware without an optional radio feature refuses it (SNMPv1: the whole get, with
// noSuchName; SNMPv2c: that variable): its lines are left out, the rest is read as always.
TEST(FleetSettingsFeatures, AFeatureTheFirmwareLacksIsLeftOut)
{
    DevsimAgent device({"--without", "xr"});
    ASSERT_TRUE(device.start()) << device.error();
    QTemporaryDir folder;
    const QString label = "127.0.0.1:" + QString::number(device.port());
    for (const char* version : {"/v0", "/v1"}) {
        SCOPED_TRACE(version);
        QFile list(folder.filePath("site.txt"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
        list.write((label + " " + version + "\n").toUtf8());
        list.close();
        const QString out = folder.filePath(version + 1);
        const FleetResult result = RunFleetTool({"--devices", list.fileName(), "--retries", "0", "settings", out},
                                                FleetEnvironment(folder.path()));
        EXPECT_EQ(result.exitCode, 0) << result.output.toStdString() << result.errors.toStdString();
        const QString text = QString::fromUtf8(FileContents(out + "/" + label + ".settings"));
        EXPECT_FALSE(text.contains(" XR = ")) << text.toStdString();
        EXPECT_TRUE(text.contains("Performance / Radio 2 WMM = ")) << text.toStdString();
    }
}

} // namespace
