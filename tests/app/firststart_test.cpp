// A first start that is killed, fails, runs out of disk space or may not
// write: the next start recovers without anyone deleting a file, failures are
// reported with the file's name and the reason, and read-only places show as
// read-only. Each start runs in a process of its own (tests/app/probe).
#include "standinopener.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

struct ProbeRun
{
    bool crashed = false;
    int exitCode = -1;
    QStringList lines;

    bool Has(const QString &kind, const QString &part) const
    {
        for (const QString &line : lines) {
            if (line.startsWith(kind + QLatin1Char(' ')) && line.contains(part))
                return true;
        }
        return false;
    }
    QString Text() const { return lines.join(QLatin1Char('\n')); }
};

// Runs the probe (under `wrapper`, a command and its arguments, when given).
// `killAfterMs` > 0 ends it with SIGKILL after that time.
// `platform` names the variables that differ from this process's environment.
ProbeRun RunProbe(const QStringList &args, const QStringList &wrapper = {}, int killAfterMs = 0,
                  const QProcessEnvironment &platform = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString &name : platform.keys())
        env.insert(name, platform.value(name));
    // A process killed on purpose or running under another user has no leak report to give.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QString probe = QStringLiteral(ORVANTA_FIRSTSTART_PROBE);
    if (wrapper.isEmpty())
        process.start(probe, args);
    else
        process.start(wrapper.first(), wrapper.mid(1) + QStringList{probe} + args);
    ProbeRun run;
    if (!process.waitForStarted(30000))
        return run;
    if (killAfterMs > 0 && !process.waitForFinished(killAfterMs))
        process.kill();
    process.waitForFinished(240000);
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    run.exitCode = process.exitCode();
    run.lines = QString::fromUtf8(process.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

class FirstStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.path() + QStringLiteral("/Orvanta");
        m_store = m_dir.path() + QStringLiteral("/config/Settings.ini");
        QDir().mkpath(m_folder);
        QDir().mkpath(m_dir.path() + QStringLiteral("/config"));
    }

    ProbeRun Start(const QStringList &extra = {}, int killAfterMs = 0)
    {
        return RunProbe(QStringList{QStringLiteral("start"), m_folder, m_store} + extra, {}, killAfterMs);
    }

    // A normal start after whatever happened ends open, and the files are complete.
    void ExpectRecovered()
    {
        const ProbeRun next = Start();
        EXPECT_EQ(next.exitCode, 0) << next.Text().toStdString();
        EXPECT_TRUE(next.Has(QStringLiteral("open"), QStringLiteral("1")));
        const ProbeRun check = RunProbe({QStringLiteral("check"), m_folder, m_store});
        EXPECT_EQ(check.exitCode, 0) << check.Text().toStdString();
    }

    QStringList TemporaryFiles() const
    {
        QStringList found;
        QDirIterator it(m_folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = QFileInfo(it.next()).fileName();
            if (name.contains(QLatin1String(".part-")) || name.endsWith(QLatin1String("-journal")))
                found << name;
        }
        return found;
    }

    QTemporaryDir m_dir;
    QString m_folder;
    QString m_store;
};

// The moments of a first start between which a killed program used to leave
// a file half-built: each file's temporary file made, filled, synced and named,
// and the demonstration database between its schema, its data and its alarm states.
const char *const kStages[] = {
    "MessageOrv.mdb: built", "Template.tp8: created",   "Template.tp8: synced",     "Template.tp8: named",
    "Orvanta.dat: created",  "Orvanta.dat: built",      "Orvanta.dat: named",      "DemoOrvanta.ov3: created",
    "DemoOrvanta.ov3: schema", "DemoOrvanta.ov3: filled", "DemoOrvanta.ov3: built", "DemoOrvanta.ov3: synced",
    "DemoOrvanta.ov3: named",
};

class KilledFirstStart : public FirstStart, public ::testing::WithParamInterface<const char *>
{
};

class FailedFirstStart : public FirstStart, public ::testing::WithParamInterface<const char *>
{
};

std::string StageName(const ::testing::TestParamInfo<const char *> &info)
{
    QString name = QString::fromLatin1(info.param);
    name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
    return name.toStdString();
}

} // namespace

TEST_P(KilledFirstStart, TheNextStartBuildsEverythingWhole)
{
    const QString stage = QString::fromLatin1(GetParam());
    const ProbeRun killed = Start({QStringLiteral("kill"), stage});
    ASSERT_TRUE(killed.crashed) << killed.Text().toStdString();
    ASSERT_TRUE(killed.Has(QStringLiteral("stage"), stage));
    ExpectRecovered();
}

INSTANTIATE_TEST_SUITE_P(Stages, KilledFirstStart, ::testing::ValuesIn(kStages), StageName);

TEST_P(FailedFirstStart, TheFailureNamesTheFileAndLeavesNothingBehind)
{
    const QString stage = QString::fromLatin1(GetParam());
    const QString file = stage.section(QLatin1Char(':'), 0, 0);
    const ProbeRun failed = Start({QStringLiteral("fail"), stage});
    EXPECT_TRUE(failed.Has(QStringLiteral("message"), file + QStringLiteral(" | stopped for a test")))
        << failed.Text().toStdString();
    EXPECT_TRUE(TemporaryFiles().isEmpty()) << TemporaryFiles().join(QLatin1Char(' ')).toStdString();
    const QString path = file == QLatin1String("DemoOrvanta.ov3") ? m_folder + QStringLiteral("/Data/") + file
                                                                   : m_folder + QLatin1Char('/') + file;
    EXPECT_FALSE(QFileInfo::exists(path));
    ExpectRecovered();
}

INSTANTIATE_TEST_SUITE_P(Stages, FailedFirstStart,
                         ::testing::Values("Template.tp8: built", "Orvanta.dat: synced", "DemoOrvanta.ov3: schema",
                                           "DemoOrvanta.ov3: filled", "DemoOrvanta.ov3: named"),
                         StageName);

// Killed at moments the stages do not name (inside the engine's writes):
// spread over the time a whole first start takes, from a fixed seed.
TEST_F(FirstStart, KilledAtAnyMomentTheNextStartRecovers)
{
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(Start().exitCode, 0);
    const qint64 duration = clock.elapsed();
    QRandomGenerator random(18);
    for (int i = 0; i < 3; ++i) {
        const int delay = 50 + static_cast<int>(random.bounded(static_cast<quint32>(std::max<qint64>(duration - 50, 1))));
        SCOPED_TRACE(delay);
        QDir(m_folder).removeRecursively();
        QFile::remove(m_store);
        QDir().mkpath(m_folder);
        Start({}, delay);
        ExpectRecovered();
    }
}

// The program folder on a small file system of its own (a tmpfs mounted in a
// user namespace, so no root is needed): the first start runs out of space,
// says so with the database's reason and the file's name, and leaves no
// half-built file; once there is room, the next start builds everything.
TEST_F(FirstStart, AFullDiskIsReportedAndTheStartWithRoomCreatesEverything)
{
    {
        QProcess namespaces;
        namespaces.start(QStringLiteral("unshare"), {QStringLiteral("-Urm"), QStringLiteral("true")});
        if (!namespaces.waitForFinished(30000) || namespaces.exitStatus() != QProcess::NormalExit
            || namespaces.exitCode() != 0)
            GTEST_SKIP() << "this machine lets no user mount a file system of its own";
    }
    // Room for the INI file and the copied defaults, not for the databases.
    qint64 defaults = 0;
    QDirIterator it(QFileInfo(QStringLiteral(ORVANTA_FIRSTSTART_PROBE)).absolutePath() + QStringLiteral("/resources"),
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        defaults += QFileInfo(it.next()).size();
    const qint64 small = (defaults / 4096 + 1) * 4096 + 160 * 1024;

    const QString disk = m_dir.path() + QStringLiteral("/disk");
    const QString out = m_dir.path() + QStringLiteral("/out");
    QDir().mkpath(disk);
    QDir().mkpath(out);
    const QString script = QStringLiteral(
        "mount -t tmpfs -o size=\"$4\" tmpfs \"$1\" || exit 77\n"
        "\"$3\" start \"$1/Orvanta\" \"$2/Settings.ini\" > \"$2/first.txt\" 2>&1\n"
        "find \"$1\" -name '.*.part-*' > \"$2/leftovers.txt\"\n"
        "find \"$1\" -type f > \"$2/files.txt\"\n"
        "mount -o remount,size=256m \"$1\" || exit 78\n"
        "\"$3\" start \"$1/Orvanta\" \"$2/Settings.ini\" > \"$2/second.txt\" 2>&1 || exit 1\n"
        "\"$3\" check \"$1/Orvanta\" > \"$2/check.txt\" 2>&1 || exit 2\n");
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    run.setProcessEnvironment(env);
    run.start(QStringLiteral("unshare"), {QStringLiteral("-Urm"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                                          QStringLiteral("sh"), disk, out, QStringLiteral(ORVANTA_FIRSTSTART_PROBE),
                                          QString::number(small)});
    ASSERT_TRUE(run.waitForFinished(280000));
    auto read = [&out](const char *name) {
        QFile file(out + QLatin1Char('/') + QLatin1String(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    if (run.exitCode() == 77)
        GTEST_SKIP() << "no tmpfs could be mounted here";
    const QString first = read("first.txt");
    SCOPED_TRACE(first.toStdString());
    SCOPED_TRACE(read("files.txt").toStdString());
    SCOPED_TRACE(read("second.txt").toStdString() + read("check.txt").toStdString());
    EXPECT_EQ(run.exitCode(), 0);
    // The reason is the database's (or the system's) own, next to the file's name.
    static const QRegularExpression reported(
        QStringLiteral("message .*(Template\\.tp8|Orvanta\\.dat|DemoOrvanta\\.ov3) \\| .*"
                       "(database or disk is full|No space left on device)"));
    EXPECT_TRUE(reported.match(first).hasMatch());
    EXPECT_TRUE(read("leftovers.txt").trimmed().isEmpty());
    // The demonstration database does not fit: it is not there at all.
    EXPECT_FALSE(read("files.txt").contains(QStringLiteral("DemoOrvanta.ov3")));
}

TEST_F(FirstStart, TheStartGivesTheTahomaWindowsTheTahomaFontWhereItIsInstalled)
{
    // Debian's fonts-wine (scripts/packages.txt) lays it where fontconfig does
    // not look; without it "Tahoma" falls back to DejaVu Sans.
    const bool installed = QFile::exists(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
    const ProbeRun run = Start();
    ASSERT_EQ(run.exitCode, 0) << run.Text().toStdString();
    EXPECT_TRUE(run.lines.contains(installed ? QStringLiteral("font Tahoma") : QStringLiteral("font DejaVu Sans")))
        << run.Text().toStdString();
}

TEST_F(FirstStart, WindowsThatSetNoFontOfTheirOwnOpenInTahomaEightAndAQuarterPoints)
{
    // The machine plots launcher and the route editor, opened from the menus
    // after the program's own start, take the application's default font.
    const QString family = QFile::exists(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"))
                               ? QStringLiteral("Tahoma")
                               : QStringLiteral("DejaVu Sans");
    const ProbeRun run = RunProbe({QStringLiteral("fonts"), m_folder, m_store});
    ASSERT_EQ(run.exitCode, 0) << run.Text().toStdString();
    for (const char *window : {"frmTrendSpecView", "frmRouteEdit"}) {
        EXPECT_TRUE(run.lines.contains(QStringLiteral("window %1 %2 8.25").arg(QLatin1String(window), family)))
            << window << "\n" << run.Text().toStdString();
    }
}

TEST_F(FirstStart, HelpContentsHandsItsPageToXdgOpen)
{
    // On a display of its own, with no desktop of its own, the program hands
    // the page to xdg-open; the one found first on PATH is the test's
    // stand-in (support/standinopener.h), which writes down what it got, so
    // no browser the machine has installed is asked or started.
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        GTEST_SKIP() << "no Xvfb";
    QProcess server;
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1280x1024x24")});
    ASSERT_TRUE(server.waitForStarted(30000));
    QByteArray display;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        server.waitForReadyRead(100);
        display += server.readAllStandardOutput();
        return display.contains('\n');
    }, 30000));

    QProcessEnvironment platform;
    platform.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    platform.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(display.trimmed()));
    platform.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QString());
    platform.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.path() + QStringLiteral("/data"));
    platform.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path() + QStringLiteral("/config"));
    const ProbeRun run = RunProbe({QStringLiteral("help"), m_folder, m_store}, {}, 0, platform);
    EXPECT_TRUE(run.Has(QStringLiteral("open"), QStringLiteral("1"))) << run.Text().toStdString();
    const QString page = QFileInfo(m_folder + QStringLiteral("/Help/Contents.html")).absoluteFilePath();
    EXPECT_TRUE(WaitForStandInOpener(page)) << StandInOpenerCalls().join(QLatin1Char('\n')).toStdString() << "\n"
                                            << run.Text().toStdString();
    server.terminate();
    server.waitForFinished(10000);
}
