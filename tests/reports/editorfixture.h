/*
 * Gives editor tests a fresh environment for each test: SetUp creates two SQLite files, fills one
 * with a plant and two machines, and opens both through the global CurrentDatabase. The fakes
 * stand in for services the windows reach through global hooks, so a test scripts an answer
 * beforehand and reads afterwards what was asked. Those hooks point at members of the fixture, so
 * TearDown has to take them back before the fixture dies. The free functions deal with plain
 * files, outside the database connections.
 */
#pragma once

// A measurement database with machines "Pump A" and "Fan B" of "Plant A" and
// the connection registry with its report texts, as the current database;
// the warnings the windows show; fakes of the print preview, of the
// balancing-report printer and of the common dialogs.

#include "common/capabilities.h"
#include "common/commondialog.h"
#include "common/mainwindowstate.h"
#include "common/programfolder.h"
#include "common/rtf.h"
#include "common/ui/GCommonDialog.h"
#include "common/ui/warning.h"
#include "database/connection.h"
#include "database/createdatabase.h"
#include "database/currentdatabase.h"
#include "database/machinenotes.h"
#include "database/upgradeaccess.h"
#include "reports/reportdocument.h"
#include "reports/ui/editorcommands.h"
#include "testfolder.h"
#include "windowfakes.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace editortest {

// Runs the sqlite3 command-line program as a separate process, so a test sees what has reached the
// file and not what a connection still holds. It waits at most ten seconds; if the program can't
// start the result is empty, and SQL errors go to standard error, which is not returned.
inline QString Sqlite(const QString &file, const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file, sql});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Replaces whatever the file held and hands the path back, so the call can stand directly as an
// argument.
inline QString WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// A picture file of one colour, as PNG bytes.
inline QByteArray Png(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A file that can't be opened and an empty one both give an empty array; a test that must tell
// them apart has to check existence itself.
inline QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The balancing-report printer: records what it was asked to print.
class FakeBalancingPrinter : public BalancingReportPrinter
{
public:
    // Succeeds as long as parseFailure is empty. With a text set, it returns false and hands that
    // text out through reason, unless the caller passed null.
    bool ParseBalancingFile(const QByteArray &record, QString *reason) override
    {
        parsed = record;
        if (!parseFailure.isEmpty() && reason != nullptr)
            *reason = parseFailure;
        return parseFailure.isEmpty();
    }
    // Keeps the arguments, then writes a one-paragraph document, so the caller gets a complete
    // StartDoc to EndDoc run to show.
    void PrintBalancingReport(ReportDocument &control, const QTextDocument &h, double date,
                              const BalancingReportSections &s) override
    {
        header = h.toPlainText();
        reportDate = date;
        sections = s;
        control.StartDoc();
        control.Paragraph(QStringLiteral("balancing report"));
        control.EndDoc();
        ++reports;
    }
    // Prints the error text itself as the document and counts in errors, so a test can tell this
    // path from a normal report.
    void PrintBalancingReportError(ReportDocument &control, const QTextDocument &h, const QString &e,
                                   double date) override
    {
        header = h.toPlainText();
        error = e;
        reportDate = date;
        control.StartDoc();
        control.Paragraph(e);
        control.EndDoc();
        ++errors;
    }
    QByteArray parsed;
    QString parseFailure;
    QString header, error;
    double reportDate = 0;
    BalancingReportSections sections{0, 0, 0, 0, 0, 0};
    int reports = 0, errors = 0;
};

// Answers the file and font dialogs as scripted.
class ScriptedDialogs : public CommonDialogRunner
{
public:
    // An empty chosenFile plays the user cancelling: Confirmed stays false and no file is
    // returned. The request is kept either way, so a test can check what the dialog was asked for.
    FileDialogAnswer RunFileDialog(const FileDialogRequest &r) override
    {
        file = r;
        FileDialogAnswer a;
        a.Confirmed = !chosenFile.isEmpty();
        if (a.Confirmed)
            a.Files = {chosenFile};
        a.FilterIndex = 1;
        return a;
    }
    ColorDialogAnswer RunColorDialog(const ColorDialogRequest &) override { return {}; }
    FontDialogAnswer RunFontDialog(const FontDialogRequest &r) override
    {
        font = r;
        return fontAnswer;
    }
    PrintDialogAnswer RunPrintDialog(const PrintDialogRequest &) override { return {}; }
    PageSetupAnswer RunPageSetupDialog(const PageSetupRequest &) override { return {}; }
    QString chosenFile;
    FileDialogRequest file;
    FontDialogRequest font;
    FontDialogAnswer fontAnswer;
};

class EditorDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = TestScratchFolder(QStringLiteral("editor")) + QStringLiteral("/m.ov3");
        ASSERT_TRUE(CreateAccessDatabase(path));
        UpgradeAccessSchema(path);
        ASSERT_TRUE(db().OpenSqlite(path));
        // Receives the new row's key from each insert in turn, so its value must be copied out
        // before the next one.
        QVariant key;
        ASSERT_TRUE(db().Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), QStringLiteral("Plant A")}}, &key));
        plant = key.toInt();
        // Pairs the address of a member with a name, so the new machine's key lands in a or b. The
        // plant has to be inserted first, since both rows carry its key.
        for (auto [id, name] : {std::pair{&a, "Pump A"}, std::pair{&b, "Fan B"}}) {
            ASSERT_TRUE(db().Insert(QStringLiteral("Machine"), {{QStringLiteral("PlantID"), plant},
                                                                {QStringLiteral("Name"), QString::fromLatin1(name)},
                                                                {QStringLiteral("Note"), QStringLiteral("short note")}},
                                    &key));
            *id = key.toInt();
        }
        registryPath = ProgramFolder() + QStringLiteral("/Orvanta.dat");
        ASSERT_TRUE(CreateSettingsDatabase(registryPath));
        ASSERT_TRUE(registry().OpenSqlite(registryPath));
        // The hook captures this fixture and collects the texts in warnings instead of showing a
        // box, which would block the test.
        SetWarningHook([this](const QString &text) { warnings << text; });
        SetEditorDialogRunner(&dialogs);
        ProvideService<ReportPrinting>(&printing);
        // These flags are global and outlive a test, so they are reset here as well as in
        // TearDown.
        DescriptionShown = false;
        NotepadShown = false;
        GraphViewActive = false;
    }
    // Withdraws the fakes and the hook while the members they refer to still exist, and closes the
    // connections last.
    void TearDown() override
    {
        WithdrawService<ReportPrinting>(&printing);
        SetEditorDialogRunner(nullptr);
        SetWarningHook({});
        DescriptionShown = false;
        NotepadShown = false;
        GraphViewActive = false;
        db().Close();
        registry().Close();
    }
    static DbConnection &db() { return *CurrentDatabase.Connection; }
    static DbConnection &registry() { return *CurrentDatabase.SettingsDatabase; }

    QString path, registryPath;
    qint32 plant = 0, a = 0, b = 0;
    QStringList warnings;
    ScriptedDialogs dialogs;
    FakePrinting printing;
};

} // namespace editortest
