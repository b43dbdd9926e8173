// `vta-fleet metrics` over a simulated site: a device with moving traffic and a name that
// needs escaping, a silent one and one that refuses the station-list command. Prometheus' own
// checker reads the output. With --output the exposition replaces node_exporter's file in one
// step, and a run that cannot write it leaves the old file.
#include "support/DevsimSite.h"
#include "support/FleetTool.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include <csignal>

#include <sys/stat.h>

namespace {

enum Device { kSound, kSilent, kReadOnly };
// Quotes, a backslash and a line break: each must be escaped in a label value.
const QString kAwkwardName = "lobby \"east\" \\ 2\nfloor";

class FleetMetrics : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tool runs as nobody in one test: it must reach the device list.
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
        const QString state = folder.filePath("named.json");
        WriteDevsimState(state, {{"1.3.6.1.2.1.1.5.0", {"string", kAwkwardName}}});
        std::vector<QStringList> devices(3);
        devices[kSound] = {"--state-in", state, "--traffic-rate", "1000", "--clients", "4", "--empty-client-rows", "2"};
        devices[kSilent] = {"--drop-percent", "100"};
        devices[kReadOnly] = {"--write-community", "secret"};
        site = std::make_unique<DevsimSite>(devices);
        ASSERT_TRUE(site->start()) << site->error();
        QFile list(folder.filePath("site.txt"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        for (size_t i = 0; i < site->size(); ++i)
            list.write((label(i) + " /Rpublic /Wprivate\n").toUtf8());
    }

    QString label(size_t device) const { return site->address(device) + ":" + QString::number(site->port()); }

    FleetResult run(const QStringList& arguments, const FleetRunOptions& options = {})
    {
        QString home = folder.path();
        if (options.asNobody) {  // nobody keeps the boots counter in a folder of its own
            home = folder.filePath("nobody");
            QDir().mkpath(home);
            ::chmod(QFile::encodeName(home).constData(), 0777);
        }
        return RunFleetTool(QStringList{"--devices", folder.filePath("site.txt"), "--retries", "0"} + arguments,
                            FleetEnvironment(home), options);
    }

    // Each sample line as "name{labels}" -> value.
    static std::map<QString, QString> Samples(const QString& exposition)
    {
        std::map<QString, QString> samples;
        for (const QString& line : exposition.split('\n', Qt::SkipEmptyParts)) {
            if (line.startsWith('#'))
                continue;
            const qsizetype blank = line.lastIndexOf(' ');
            samples[line.left(blank)] = line.mid(blank + 1);
        }
        return samples;
    }

    QTemporaryDir folder;
    std::unique_ptr<DevsimSite> site;
};

TEST_F(FleetMetrics, EveryDeviceInTheExpositionFormatThatPrometheusAccepts)
{
    const FleetResult result = run({"metrics"});
    ASSERT_EQ(result.exitCode, 0) << "a silent device is reported, not a failure: " << result.errors.toStdString();

    const QString promtool = QStandardPaths::findExecutable("promtool");
    ASSERT_FALSE(promtool.isEmpty()) << "promtool is missing (Debian package prometheus; scripts/setup installs it)";
    QProcess check;
    check.start(promtool, {"check", "metrics"});
    check.write(result.output.toUtf8());
    check.closeWriteChannel();
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString()
                                   << check.readAllStandardError().toStdString() << "\n"
                                   << result.output.toStdString();

    const std::map<QString, QString> samples = Samples(result.output);
    const auto at = [&](const QString& key) {
        const auto found = samples.find(key);
        return found == samples.end() ? QString("(none)") : found->second;
    };
    const QString sound = "device=\"" + label(kSound) + "\"";
    const QString silent = "device=\"" + label(kSilent) + "\"";
    const QString readOnly = "device=\"" + label(kReadOnly) + "\"";

    EXPECT_EQ(at("vta_device_reachable{" + sound + "}"), "1");
    EXPECT_EQ(at("vta_device_reachable{" + silent + "}"), "0");
    EXPECT_EQ(at("vta_device_reachable{" + readOnly + "}"), "1");
    EXPECT_EQ(at("vta_device_info{" + sound + ",name=\"lobby \\\"east\\\" \\\\ 2\\nfloor\",firmware=\"2.05\"}"), "1");
    EXPECT_GT(at("vta_device_uptime_seconds{" + sound + "}").toDouble(), 0);
    EXPECT_EQ(at("vta_device_lamp{" + sound + ",lamp=\"power\",state=\"on\"}"), "1");
    EXPECT_EQ(at("vta_device_lamp{" + sound + ",lamp=\"radio1\",state=\"blinking\"}"), "1");
    EXPECT_EQ(at("vta_device_lamp{" + sound + ",lamp=\"radio2\",state=\"off\"}"), "1");
    EXPECT_EQ(at("vta_device_lamp{" + sound + ",lamp=\"radio1\",state=\"on\"}"), "0");
    EXPECT_EQ(at("vta_radio_clients{" + sound + ",radio=\"1\"}"), "4") << "free slots are not stations";
    EXPECT_EQ(at("vta_radio_clients{" + readOnly + ",radio=\"1\"}"), "(none)")
        << "a device that refuses the list command has no station count";
    EXPECT_GT(at("vta_radio_transmitted_frames_total{" + sound + ",radio=\"1\"}").toLongLong(), 0);
    EXPECT_GT(at("vta_radio_received_frames_total{" + sound + ",radio=\"1\"}").toLongLong(), 0);
    for (const auto& [key, value] : samples) {
        if (key.contains(silent)) {
            EXPECT_TRUE(key.startsWith("vta_device_reachable{")) << "a silent device has no stale values: " << key.toStdString();
        }
    }
}

TEST_F(FleetMetrics, OutputReplacesTheFileAndAFolderThatRefusesItKeepsTheOldOne)
{
    const QString textfiles = folder.filePath("textfile");
    ASSERT_TRUE(QDir().mkpath(textfiles));
    const QString prom = textfiles + "/vta-fleet.prom";
    {
        QFile old(prom);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("# the previous run\n");
        ASSERT_TRUE(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    }
    const FleetResult written = run({"metrics", "--output", prom});
    ASSERT_EQ(written.exitCode, 0) << written.errors.toStdString();
    EXPECT_TRUE(written.output.isEmpty()) << "the exposition goes to the file only";
    QFile file(prom);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString exposition = QString::fromUtf8(file.readAll());
    const std::map<QString, QString> samples = Samples(exposition);
    EXPECT_EQ(samples.count("vta_device_reachable{device=\"" + label(kSound) + "\"}"), 1u) << exposition.toStdString();
    EXPECT_EQ(samples.count("vta_device_reachable{device=\"" + label(kSilent) + "\"}"), 1u);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(prom).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u) << "node_exporter runs as another user";
    EXPECT_EQ(QDir(textfiles).entryList(QDir::Files | QDir::Hidden), QStringList{"vta-fleet.prom"})
        << "no temporary file stays";

    // A folder the tool may not write: nobody's run in root's folder, or a folder without write
    // permission for a user who is not root.
    FleetRunOptions options;
    options.asNobody = CanRunAsNobody();
    ASSERT_EQ(::chmod(QFile::encodeName(textfiles).constData(), options.asNobody ? 0755 : 0555), 0);
    const FleetResult refused = run({"metrics", "--output", prom}, options);
    ::chmod(QFile::encodeName(textfiles).constData(), 0755);
    EXPECT_EQ(refused.exitCode, 1) << refused.errors.toStdString();
    EXPECT_TRUE(refused.errors.contains("cannot create a file in " + textfiles + ": Permission denied"))
        << refused.errors.toStdString();
    EXPECT_TRUE(refused.errors.contains("the previous file stays")) << refused.errors.toStdString();
    QFile kept(prom);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(kept.readAll()), exposition);
    EXPECT_EQ(QDir(textfiles).entryList(QDir::Files | QDir::Hidden), QStringList{"vta-fleet.prom"});
}

// A stopped run lacks the devices it did not reach: the file keeps the last whole run.
TEST(FleetMetricsStopped, AStoppedRunKeepsThePreviousFile)
{
    QTemporaryDir folder;
    // Slow answers, one device at a time: the run lasts seconds.
    DevsimSite site(std::vector<QStringList>(5, {"--delay-ms", "400"}));
    ASSERT_TRUE(site.start()) << site.error();
    QFile list(folder.filePath("site.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    for (size_t i = 0; i < site.size(); ++i)
        list.write((site.address(i) + ":" + QString::number(site.port()) + " /Rpublic /Wprivate\n").toUtf8());
    list.close();
    const QString prom = folder.filePath("vta-fleet.prom");
    QFile previous(prom);
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    previous.write("vta_device_reachable{device=\"earlier\"} 1\n");
    previous.close();

    QProcess fleet;
    fleet.setProcessEnvironment(FleetEnvironment(folder.path()));
    fleet.start(QStringLiteral(VTA_BIN_DIR) + "/vta-fleet",
                {"--devices", list.fileName(), "--parallel", "1", "metrics", "--output", prom});
    ASSERT_TRUE(fleet.waitForStarted());
    QThread::msleep(1000);
    ASSERT_EQ(fleet.state(), QProcess::Running) << "the run ended before it could be stopped";
    ::kill(static_cast<pid_t>(fleet.processId()), SIGTERM);
    ASSERT_TRUE(fleet.waitForFinished(10000));
    EXPECT_EQ(fleet.exitCode(), 130);
    const QString errors = QString::fromUtf8(fleet.readAllStandardError());
    EXPECT_TRUE(errors.contains(prom + " keeps the previous run's figures")) << errors.toStdString();
    QFile kept(prom);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "vta_device_reachable{device=\"earlier\"} 1\n");
    EXPECT_EQ(QDir(folder.path()).entryList({"*vta-fleet.prom*"}, QDir::Files | QDir::Hidden),
              QStringList{"vta-fleet.prom"});
}

TEST_F(FleetMetrics, OptionsThatDoNotApplyAreRefused)
{
    const struct {
        QStringList arguments;
        QString why;
    } cases[] = {
        {{"--json", "metrics"}, "--json does not apply"},
        {{"--output", folder.filePath("status.txt"), "status"}, "--output is for metrics"},
    };
    for (const auto& refused : cases) {
        const FleetResult result = run(refused.arguments);
        EXPECT_EQ(result.exitCode, 2) << refused.arguments.join(' ').toStdString();
        EXPECT_TRUE(result.errors.contains(refused.why)) << result.errors.toStdString();
    }
    EXPECT_FALSE(QFile::exists(folder.filePath("status.txt")));
}

} // namespace
