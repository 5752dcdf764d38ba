// The start-up sequence under the splash window, the version change test and the
// hierarchy-names dialog.
#include "app/startup.h"
#include "app/ui/frmhierachynames.h"
#include "app/ui/frmmain.h"
#include "app/ui/frmsplash.h"
#include "common/inisettings.h"
#include "common/programfolder.h"
#include "common/programsettings.h"
#include "common/settingsstore.h"
#include "database/createdatabase.h"
#include "database/currentdatabase.h"
#include "app/ui/commandbar.h"

#include "database/dbmessages.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// An empty result means the file could not be opened. A file that opens but holds no bytes still
// gives a 32-byte hash, so the two cases stay apart.
QByteArray FileDigest(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

// Takes the right to write `path` (a file, or a folder's right to take new
// files) for its lifetime: by its mode, or for root, whom modes do not stop,
// by the file system's immutable flag.
class ProtectedPath
{
public:
    // The initializers read the present permissions before the body changes anything, because the
    // destructor puts back exactly these. An ordinary user loses the write bits. A folder keeps
    // its execute bits, since without them the files inside could not be reached at all and the
    // test would see a missing file, not a protected one.
    explicit ProtectedPath(const QString &path)
        : m_path(QFile::encodeName(path))
        , m_permissions(QFile::permissions(path))
        , m_folder(QFileInfo(path).isDir())
    {
        // The outcome of setting the flag is kept, not asserted: on a file system without such
        // flags m_immutable stays false, and Protected() then tells the test that nothing was
        // taken away.
        if (geteuid() == 0)
            m_immutable = SetImmutable(true);
        else
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther
                                            | (m_folder ? QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther
                                                        : QFileDevice::Permissions()));
    }
    ~ProtectedPath()
    {
        // The flag has to go before the mode is restored, because an immutable file refuses a
        // change of its permissions even from root.
        if (m_immutable)
            SetImmutable(false);
        QFile::setPermissions(QFile::decodeName(m_path), m_permissions);
    }
    // Finds out by trying to write, not by looking at the mode or flag, so the answer also holds
    // where the file system ignores one of them.
    bool Protected() const
    {
        if (m_folder) {
            const QByteArray probe = m_path + "/.probe";
            // O_EXCL makes success mean that a new entry was really created, which is the right in
            // question, and that the unlink below removes only the probe's own file.
            const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (fd < 0)
                return true;
            ::close(fd);
            ::unlink(probe.constData());
            return false;
        }
        // Opened without O_TRUNC, so a successful try leaves the file's content as it was.
        const int fd = ::open(m_path.constData(), O_WRONLY);
        if (fd < 0)
            return true;
        ::close(fd);
        return false;
    }

private:
    // Sets or clears just the immutable bit and returns whether the file system accepted it. The
    // current flags are read first and written back with that one bit changed, so other flags on
    // the file survive.
    bool SetImmutable(bool on)
    {
        // Read-only is enough for the flag calls and is the only mode that serves every case: a
        // folder cannot be opened for writing, nor can a file that is already immutable when the
        // flag is to be cleared.
        const int fd = ::open(m_path.constData(), O_RDONLY);
        int flags = 0;
        bool ok = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0)
            ::close(fd);
        return ok;
    }

    QByteArray m_path;
    QFileDevice::Permissions m_permissions;
    bool m_folder = false;
    // True only after this object set the flag successfully; the destructor clears the flag in
    // that case alone.
    bool m_immutable = false;
};

struct Step
{
    int percent;
    QString text;
    bool operator==(const Step &o) const { return percent == o.percent && text == o.text; }
};

// Runs the whole sequence and returns its progress reports in the order they came. Fractions are
// rounded, not cut off, to whole percents because values such as 0.7 have no exact float form.
std::vector<Step> RunAndRecord()
{
    std::vector<Step> steps;
    RunStartupSequence([&steps](float fraction, const QString &text) {
        steps.push_back({static_cast<int>(std::nearbyint(fraction * 100)), text});
    });
    return steps;
}

} // namespace

TEST(Startup, AFirstStartCreatesTheTemplateAndRegistryAndShowsEveryStep)
{
    // A database number other than the first is stored beforehand, so that reading "1" after the
    // run shows the start replaced it.
    SaveSetting(QStringLiteral("Database"), QStringLiteral("OrvDatabaseId"), QStringLiteral("3"));
    frmMain main;
    main.WaitHalfSecond = [] {};
    const std::vector<Step> steps = RunAndRecord();
    // The comparison is exact in order, number and text. The last two texts differ by the blank
    // before the dots.
    const std::vector<Step> expected = {
        {10, QStringLiteral("Reading database settings...")},
        {20, QStringLiteral("Reading printer settings...")},
        {25, QStringLiteral("Initializing program variables...")},
        {30, QStringLiteral("Creating database settings...")},
        {70, QStringLiteral("Registering databases...")},
        {80, QStringLiteral("Reading database settings...")},
        {90, QStringLiteral("Open server connection...")},
        {95, QStringLiteral("Starting program...")},
        {100, QStringLiteral("Starting program ...")},
    };
    EXPECT_TRUE(steps == expected);
    EXPECT_TRUE(QFileInfo::exists(ProgramFile(QStringLiteral("Template.tp8"))));
    EXPECT_TRUE(QFileInfo::exists(ProgramFile(QStringLiteral("Orvanta.dat"))));
    EXPECT_EQ(GetSetting(QStringLiteral("Database"), QStringLiteral("OrvDatabaseId")), QStringLiteral("1"));
    // The last step set the command-bar state, which loaded the main window.
    EXPECT_TRUE(main.IsLoaded());
    EXPECT_FALSE(main.isVisible());
    // The demonstration database is the current one, open, and the bar says so.
    EXPECT_TRUE(CurrentDatabase.IsOpen);
    EXPECT_TRUE(main.ABar2()->IsEnabled(QStringLiteral("bandMainMenu"), QStringLiteral("butView")));
    EXPECT_TRUE(main.ABar2()->Caption(QStringLiteral("statusBar"), QStringLiteral("lblStaDatabase"))
                    .contains(QStringLiteral("DemoOrvanta.ov3")));

    // With the registry present the bar goes from 25 % straight to 80 %.
    const std::vector<Step> again = RunAndRecord();
    std::vector<int> percents;
    for (const Step &s : again)
        percents.push_back(s.percent);
    EXPECT_EQ(percents, (std::vector<int>{10, 20, 25, 80, 90, 95, 100}));
}

TEST(Startup, ADamagedDatabaseLeavesTheMainWindowWithoutDataCommands)
{
    // The demonstration database exists but is not a database at all.
    QDir().mkpath(QFileInfo(DemoDatabasePath()).path());
    // The damaged file must be in place before the sequence runs, as a missing one would be
    // created instead.
    QFile bad(DemoDatabasePath());
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("this is not a database");
    bad.close();
    frmMain main;
    RunAndRecord();
    EXPECT_FALSE(CurrentDatabase.IsOpen);
    CommandBar *bar = main.ABar2();
    EXPECT_FALSE(bar->IsEnabled(QStringLiteral("bandMainMenu"), QStringLiteral("butView")));
    EXPECT_TRUE(bar->IsEnabled(QStringLiteral("popDataBase"), QStringLiteral("butDExit")));
    const QString panel = bar->Caption(QStringLiteral("statusBar"), QStringLiteral("lblStaDatabase"));
    // The panel names the database that is not open.
    EXPECT_EQ(panel, CurrentDatabase.OrvantaName + QStringLiteral(" [") + CurrentDatabase.Name + QLatin1Char(']'));
    // Without this check the comparison above would also hold for an empty name, with a panel
    // ending in " []".
    EXPECT_FALSE(CurrentDatabase.Name.isEmpty());
    // The file that failed is left as it was.
    QFile again(DemoDatabasePath());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("this is not a database"));
}

// An empty registry (as an interrupted older start left it) is one that does
// not exist yet: it is built anew, and the start ends on the demonstration database.
TEST(Startup, AnEmptyRegistryIsCreatedAgain)
{
    const QString registry = ProgramFile(QStringLiteral("Orvanta.dat"));
    // Two kinds of empty: a file of zero bytes, and a valid SQLite file without any table. Setting
    // user_version makes SQLite write its first page, so the second file has a size but still no
    // content.
    const std::function<void()> empties[] = {
        [&registry] {
            QFile file(registry);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        },
        [&registry] {
            DbConnection db;
            ASSERT_TRUE(db.OpenSqlite(registry, DbOpenMode::CreateNew));
            ASSERT_TRUE(db.Execute(QStringLiteral("PRAGMA user_version = 1")));
        },
    };
    int n = 0;
    for (const auto &makeEmpty : empties) {
        SCOPED_TRACE(++n);
        // A database left open by an earlier run has to be closed before its file is removed, or
        // the old connection would go on using the deleted file.
        CloseDatabases();
        QFile::remove(registry);
        makeEmpty();
        QStringList shown;
        SetDbMessageHandler([&shown](const QString &, const QString &text, DbMessageIcon) { shown << text; });
        frmMain main;
        main.WaitHalfSecond = [] {};
        RunAndRecord();
        // The handler refers to this round's list of texts and must be gone before that list is
        // destroyed.
        SetDbMessageHandler({});
        EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(CurrentDatabase.IsOpen);
        const auto servers = CurrentDatabase.SettingsDatabase->SelectValue(QStringLiteral("SELECT count(*) FROM Server"));
        ASSERT_TRUE(servers.has_value());
        EXPECT_EQ(servers->toInt(), 4);
        CloseDatabases();
    }
}

// A measurement database that may not be written, or whose folder may not
// take a new file, opens read-only and the status band says so.
TEST(Startup, AReadOnlyFileAndAReadOnlyFolderShowReadOnly)
{
    {
        // This unprotected start creates the files to be protected and shows that the database is
        // writable without a guard. Closing it makes each later round open the file afresh.
        frmMain main;
        main.WaitHalfSecond = [] {};
        RunAndRecord();
        ASSERT_TRUE(CurrentDatabase.IsOpen);
        EXPECT_FALSE(CurrentDatabase.IsReadOnly);
        CloseDatabases();
    }
    const QString file = DemoDatabasePath();
    const QString folder = QFileInfo(file).absolutePath();
    // In the second round the file itself stays writable; the folder alone must lead to read-only,
    // since SQLite needs to create its journal beside the database.
    for (const QString &target : {file, folder}) {
        SCOPED_TRACE(target.toStdString());
        // Declared before the main window, so the protection outlasts it, and a skipped or failed
        // round still gets its rights back through the destructor.
        ProtectedPath guard(target);
        if (!guard.Protected())
            GTEST_SKIP() << "this file system lets " << target.toStdString() << " be written whatever its rights";
        const QByteArray before = FileDigest(file);
        frmMain main;
        main.WaitHalfSecond = [] {};
        RunAndRecord();
        EXPECT_TRUE(CurrentDatabase.IsOpen);
        EXPECT_TRUE(CurrentDatabase.IsReadOnly);
        const QString band = main.ABar2()->Caption(QStringLiteral("statusBar"), QStringLiteral("lblStaServer"));
        EXPECT_TRUE(band.contains(QStringLiteral("[Read Only]"))) << band.toStdString();
        CloseDatabases();
        // Compared after closing, so that a write made while closing would be noticed too.
        EXPECT_EQ(FileDigest(file), before);
    }
}

TEST(Startup, TheSplashRunsTheSequenceOnceAndCloses)
{
    frmSplash splash;
    int runs = 0;
    splash.Sequence = [&runs](frmSplash &s) {
        ++runs;
        s.ShowProgress(0.5F, QStringLiteral("half"));
    };
    EXPECT_EQ(splash.Label1->text(), QStringLiteral("VER ") + ProgramVersionText());
    // Nobody clicks here: exec() returns because the window accepts itself once the sequence has
    // run.
    EXPECT_EQ(splash.exec(), QDialog::Accepted);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(splash.ProgressText(), QStringLiteral("half"));
    splash.show(); // a later activation does nothing
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST(Startup, TheSplashShowsTheServicePack)
{
    // The blanks around the number are stripped; the one at the start of the expected text belongs
    // to the label. "0" counts as no service pack. Each window is checked right after
    // construction, without being shown.
    SaveSetting(QStringLiteral("General"), QStringLiteral("ServicePack"), QStringLiteral(" 17 "));
    frmSplash withPack;
    EXPECT_EQ(withPack.lblSP->text(), QStringLiteral(" Service Pack 17"));
    SaveSetting(QStringLiteral("General"), QStringLiteral("ServicePack"), QStringLiteral("0"));
    frmSplash without;
    EXPECT_TRUE(without.lblSP->text().isEmpty());
}

TEST(HierarchyNames, SaveStoresAllSevenWithoutSurroundingBlanks)
{
    // The dialog's fields show the names in ProgramSettings, so these are loaded before it is
    // constructed.
    ReadHierarchyNames();
    frmHierachyNames dialog;
    EXPECT_EQ(dialog.txtPlant->text(), QStringLiteral("NewPlant"));
    EXPECT_EQ(dialog.txtDirectionZ->text(), QStringLiteral("NewDirectionZ"));
    dialog.txtMachine->setText(QStringLiteral("  Pump  "));
    dialog.txtPoint->setText(QStringLiteral("   "));
    dialog.cmdOK_Click();
    EXPECT_EQ(ProgramSettings.HierarchyNames.Machine, QStringLiteral("Pump"));
    EXPECT_EQ(GetSetting(QStringLiteral("Names"), QStringLiteral("Machine")), QStringLiteral("Pump"));
    // The plant's name was not edited, yet it is stored: had only changed names been saved, the
    // fallback "missing" would come back.
    EXPECT_EQ(GetSetting(QStringLiteral("Names"), QStringLiteral("Plant"), QStringLiteral("missing")),
              QStringLiteral("NewPlant"));
    // A stored empty text loads as empty at the next start, not as the default.
    ReadHierarchyNames();
    EXPECT_TRUE(ProgramSettings.HierarchyNames.Point.isEmpty());
}

TEST(HierarchyNames, CancelChangesNothing)
{
    ReadHierarchyNames();
    frmHierachyNames dialog;
    dialog.txtPlant->setText(QStringLiteral("Site"));
    dialog.cmdCancel_Click();
    EXPECT_EQ(ProgramSettings.HierarchyNames.Plant, QStringLiteral("NewPlant"));
    // The fallback shows that no key was written at all, which relies on a settings store holding
    // no plant name from another test.
    EXPECT_EQ(GetSetting(QStringLiteral("Names"), QStringLiteral("Plant"), QStringLiteral("missing")),
              QStringLiteral("missing"));
    frmHierachyNames reopened;
    EXPECT_EQ(reopened.txtPlant->text(), QStringLiteral("NewPlant"));
}
