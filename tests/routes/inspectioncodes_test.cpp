/*
 * Runs the inspection-code window, its import and export and its printed list against a settings
 * database created anew for each test. Edits go in through the grid's items and are checked with
 * SQL on the same connection, so a test sees what was stored and not just what is displayed. File
 * choices and questions are answered by functions set on the window, and warnings are gathered in
 * a list through a global hook. Grid rows count from 0 and codes from 1, so row 4 holds code 5.
 */
#include "common/formats.h"
#include "common/messages.h"
#include "common/ui/warning.h"
#include "database/connection.h"
#include "database/createdatabase.h"
#include "database/inspectioncodes.h"
#include "reports/reportdocument.h"
#include "routes/inspectioncodefile.h"
#include "routes/inspectioncodereport.h"
#include "routes/ui/frmRouteInspectionCode.h"
#include "messageboxes.h"
#include "testfolder.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

// The inspection codes of a fresh connection registry: editing, export and
// import through ".ics" files, refusals, and the printed list.

class InspectionCodes : public ::testing::Test
{
protected:
    // The database file must exist before the registry opens it. The hook comes last and captures
    // this fixture, which is why TearDown has to remove it before the fixture dies.
    void SetUp() override
    {
        folder = TestScratchFolder(QStringLiteral("codes"));
        ASSERT_TRUE(CreateSettingsDatabase(folder + QStringLiteral("/Orvanta.dat")));
        ASSERT_TRUE(registry.OpenSqlite(folder + QStringLiteral("/Orvanta.dat")));
        SetWarningHook([this](const QString &text) { warnings << text; });
    }
    void TearDown() override { SetWarningHook(nullptr); }

    QString Name(int code)
    {
        const auto v = registry.SelectValue(QStringLiteral("SELECT CodeName FROM Code WHERE CodeNo = ?"), {code});
        return v ? v->toString() : QStringLiteral("<none>");
    }
    // Each call overwrites the same in.ics, so a path returned earlier then leads to the newer
    // bytes. The local QFile closes as the function returns, which puts the content on disk before
    // the import reads it.
    QString WriteFile(const QByteArray &bytes)
    {
        const QString path = folder + QStringLiteral("/in.ics");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    QString folder;
    DbConnection registry;
    QStringList warnings;
};

TEST_F(InspectionCodes, ExportThenImportRestoresTheList)
{
    frmRouteInspectionCode window(nullptr, &registry);
    ASSERT_EQ(window.DataGrid1->rowCount(), 64);
    EXPECT_EQ(window.DataGrid1->item(0, 1)->text(), QStringLiteral("OK"));
    EXPECT_FALSE(window.DataGrid1->item(0, 0)->flags() & Qt::ItemIsEditable);

    // An edited text is stored at once; an emptied one holds no text. The
    // stored default "0" shows as empty.
    EXPECT_EQ(window.DataGrid1->item(5, 1)->text(), ShownText(Name(6)));
    // The cell already shows empty for the default "0", and setting an item to the text it has is
    // no change in Qt. A text in between makes the clearing a real edit.
    window.DataGrid1->item(5, 1)->setText(QStringLiteral("Temporary"));
    window.DataGrid1->item(5, 1)->setText(QString());
    EXPECT_TRUE(registry.SelectValue(QStringLiteral("SELECT CodeName FROM Code WHERE CodeNo = 6"))->isNull());
    EXPECT_TRUE(warnings.isEmpty());
    // The grid stores the blanks as typed. They are gone after export and import, where code 5
    // comes back as "Loose bolt".
    window.DataGrid1->item(4, 1)->setText(QStringLiteral("  Loose bolt  "));
    EXPECT_EQ(Name(5), QStringLiteral("  Loose bolt  "));

    const QString exported = folder + QStringLiteral("/out.ics");
    // Takes the place of the file dialog: it checks the proposed name, then answers with a path in
    // the scratch folder.
    window.ChooseExportFile = [&](const QString &, const QString &proposed) {
        EXPECT_TRUE(proposed.startsWith(QStringLiteral("IC")) && proposed.endsWith(QStringLiteral(".ICS")));
        return exported;
    };
    window.cmdExport_Click();
    ASSERT_TRUE(QFile::exists(exported));

    // Overwrites all names behind the window's back, so whatever is right afterwards came from the
    // file. The grid is not told of this change; its own check below shows that the import fills
    // it again.
    ASSERT_TRUE(registry.Execute(QStringLiteral("UPDATE Code SET CodeName = 'x'")));
    window.AskYesNo = [](const QString &) { return true; };
    window.ChooseImportFile = [&](const QString &) { return exported; };
    window.cmdImport_Click();
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_EQ(Name(1), QStringLiteral("OK"));
    EXPECT_EQ(Name(5), QStringLiteral("Loose bolt"));
    EXPECT_EQ(Name(64), QStringLiteral("0")); // the text a new registry gives every other code
    EXPECT_EQ(window.DataGrid1->item(4, 1)->text(), QStringLiteral("Loose bolt"));
}

TEST_F(InspectionCodes, BadFilesAndARefusingTableStoreNothing)
{
    frmRouteInspectionCode window(nullptr, &registry);
    window.AskYesNo = [](const QString &) { return true; };
    // One short of the 64 codes, which is enough for the whole file to be refused.
    const QString wrongCount = WriteFile(QByteArrayLiteral("[Header]\r\nFileType = ICS\r\nRecords = 63\r\n"));
    window.ChooseImportFile = [&](const QString &) { return wrongCount; };
    {
        // The window's own box: the text alone under the error icon, OK, the
        // program's title.
        SetWarningHook(nullptr);
        // With the hook off the window raises a real message box, so this object must exist before
        // the import to record it. The hook is set again inside the block because the next checks
        // count warnings.
        AnsweredMessageBoxes boxes;
        window.cmdImport_Click();
        SetWarningHook([this](const QString &text) { warnings << text; });
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].Text, QStringLiteral("Invalid Inspection Code File!"));
        EXPECT_EQ(boxes.shown[0].Icon, QMessageBox::Critical);
        EXPECT_EQ(boxes.shown[0].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_EQ(boxes.shown[0].Title, ProgramTitle());
    }
    // A file that cannot be read is no inspection-code file either.
    window.ChooseImportFile = [&](const QString &) { return folder + QStringLiteral("/missing.ics"); };
    window.cmdImport_Click();
    // Exactly one warning: the refusal shown in the box above did not pass through the hook.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0], QStringLiteral("Invalid Inspection Code File!"));
    EXPECT_EQ(Name(1), QStringLiteral("OK"));
    warnings.clear();

    // "No" opens no file at all.
    bool asked = false;
    window.AskYesNo = [](const QString &) { return false; };
    window.ChooseImportFile = [&](const QString &) {
        asked = true;
        return QString();
    };
    window.cmdImport_Click();
    EXPECT_FALSE(asked);

    // A table that refuses a write keeps every text: the import is one transaction.
    ASSERT_TRUE(registry.Execute(QStringLiteral(
        "CREATE TRIGGER readonly BEFORE UPDATE ON Code WHEN NEW.CodeNo = 40 BEGIN SELECT RAISE(ABORT, 'read-only'); END")));
    // The right count with a section for code 1 only is accepted. The trigger fires for code 40
    // alone, so its message below also shows that the import writes codes the file has no section
    // for.
    const QString valid = WriteFile(QByteArrayLiteral("[Header]\r\nFileType = ICS\r\nRecords = 64\r\n[IC01]\r\nString = New\r\n"));
    window.AskYesNo = [](const QString &) { return true; };
    window.ChooseImportFile = [&](const QString &) { return valid; };
    window.cmdImport_Click();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("read-only")));
    // Would read "New" if the update of code 1 outlived the failure at code 40.
    EXPECT_EQ(Name(1), QStringLiteral("OK"));

    // An edit the table refuses names the code and shows the stored text again.
    window.DataGrid1->item(39, 1)->setText(QStringLiteral("Anything"));
    // Two in all, one from the import and one from this edit. Putting the stored text back into
    // the cell must not count as another edit, or the refusal would be reported again.
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings[1].contains(QStringLiteral("40")));
    EXPECT_EQ(window.DataGrid1->item(39, 1)->text(), ShownText(Name(40))); // the stored default "0" shows as empty
}

TEST_F(InspectionCodes, ThePrintedListReadsBackFromThePdf)
{
    ASSERT_TRUE(registry.Execute(QStringLiteral("UPDATE Code SET CodeName = ? WHERE CodeNo = 5"),
                                 {QStringLiteral("Cable | torn; replaced")}));
    ASSERT_TRUE(registry.Execute(QStringLiteral("UPDATE Code SET CodeName = 'X' WHERE CodeNo = 6")));
    const auto codes = ReadInspectionCodes(registry);
    ASSERT_TRUE(codes);
    ReportDocument document;
    PrintInspectionCode(document, *codes, QDate(2026, 3, 4));
    const QString pdf = folder + QStringLiteral("/codes.pdf");
    ASSERT_TRUE(document.WritePdf(pdf).IsWritten());
    QProcess text;
    // Needs pdftotext on the search path; if it cannot start, the wait below fails. "-layout"
    // keeps a code and its text side by side, which the patterns at the end rely on, and "-" sends
    // the text to standard output.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("Route inspection code")));
    EXPECT_TRUE(out.contains(QStringLiteral("Code no.")));
    EXPECT_TRUE(out.contains(QStringLiteral("Bearing super-heated")));
    EXPECT_TRUE(out.contains(QStringLiteral("Cable | torn; replaced")));
    EXPECT_TRUE(out.contains(QStringLiteral("2026")));
    // Codes of one character or "0" are left out.
    EXPECT_FALSE(out.contains(QRegularExpression(QStringLiteral("\\b6\\s+X\\b"))));
    EXPECT_FALSE(out.contains(QRegularExpression(QStringLiteral("\\b7\\s+0\\b"))));
}
