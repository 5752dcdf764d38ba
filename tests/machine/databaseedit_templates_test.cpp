/*
 * Tests how machines are copied through a template library: machine to machine in the editor,
 * machine to library and back, and between library files in the template windows. The first
 * fixture builds a plant with a Source and a Target machine and an empty library file; the second
 * copies both machines into that library and opens frmTemplate on a chosen file. Questions,
 * messages and file choices go through callbacks that record the text and take prepared answers,
 * so a test sets answers or chosenFile before it triggers the click. Results are then read back
 * from the database or library file, not only from the window.
 */
#include "databaseedit_fixture.h"

#include "common/programfolder.h"
#include "database/machinecopy.h"
#include "database/templatelibrary.h"
#include "machine/ui/frmCreateTemplate.h"
#include "machine/ui/frmEditTemplate.h"
#include "machine/ui/frmTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

// Plant with machine Source (two points, a gear pair, a spectrum) and machine
// Target (one point with a measurement); a template library of its own.
class DatabaseEditTemplateTest : public DatabaseEditTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first: the records below are inserted through its database.
        DatabaseEditTest::SetUp();
        library = TestScratchFolder(QStringLiteral("library")) + QStringLiteral("/Template.tp8");
        ASSERT_TRUE(CreateTemplateDatabase(library));
        UpgradeAccessSchema(library);
        plant = Plant(QStringLiteral("Plant"));
        source = Machine(plant, QStringLiteral("Source"));
        p1 = Point(source, QStringLiteral("Motor"));
        p2 = Point(source, QStringLiteral("Gearbox"));
        // Motor refers to Gearbox by point id. A copy has to translate this reference to the new
        // Gearbox, which the paste test checks.
        ASSERT_TRUE(db.Update(QStringLiteral("Point"), {{QStringLiteral("Z2Id"), p2}}, QStringLiteral("PointID = ?"), {p1}));
        Direction(p1, QStringLiteral("X"), true);
        target = Machine(plant, QStringLiteral("Target"));
        const qint32 old = Point(target, QStringLiteral("Old"));
        // The measurement makes Target a machine with something to lose, so the tests can tell a
        // refused paste (one Data row left) from a performed one (none).
        Insert("Data", {{QStringLiteral("DirectionID"), Direction(old, QStringLiteral("H"))},
                        {QStringLiteral("MeasDate"), 45000.0}});
    }
    // The shared editor, directed to the test's own library, with its information box and
    // create-template dialog replaced by recorders. The plant is selected so that a test can go
    // straight to one of its machines.
    frmDatabaseEdit &Opened()
    {
        frmDatabaseEdit &e = Editor();
        e.TemplateFile = library;
        e.ShowInformation = [this](const QString &text, const QString &) { informations << text; };
        e.ShowCreateTemplate = [this](qint32 key) { created << key; };
        EXPECT_TRUE(e.SelectNode(QStringLiteral("I%1").arg(plant)));
        return e;
    }
    qint64 TemplateMachines()
    {
        // A separate read-only connection for each count, so the answer comes from the file and
        // the count cannot change it.
        DbConnection t;
        EXPECT_TRUE(t.OpenSqlite(library, DbOpenMode::ReadOnly));
        return t.SelectValue(QStringLiteral("SELECT COUNT(*) FROM Machine"))->toLongLong();
    }
    QString M(qint32 id) const { return QStringLiteral("M%1").arg(id); }

    QString library;
    QStringList informations;
    QList<qint32> created;
    qint32 plant = 0, source = 0, target = 0, p1 = 0, p2 = 0;
};

TEST_F(DatabaseEditTemplateTest, PasteAsksOneQuestionAndRebuildsTheTarget)
{
    frmDatabaseEdit &e = Opened();
    // Nothing copied yet, or onto the copied machine itself: nothing asked.
    ASSERT_TRUE(e.SelectNode(M(target)));
    e.MnuPaste_Click();
    ASSERT_TRUE(e.SelectNode(M(source)));
    e.mnuCopy_Click();
    // Copying only remembers the machine's id; the records are read when the paste is made.
    EXPECT_EQ(e.CopiedMachID, source);
    e.MnuPaste_Click();
    EXPECT_TRUE(questions.isEmpty());
    // No leaves the target, which has points and a measurement, as it is.
    ASSERT_TRUE(e.SelectNode(M(target)));
    // Makes sure the target shows points in the tree before the paste, so their replacement
    // further down is a real change.
    ASSERT_GT(FindTreeNode(e.tvTreeView, M(target))->childCount(), 0);
    answers = {false};
    e.MnuPaste_Click();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0], QStringLiteral("Copy Machine 'Source' to 'Target' ?"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data")), 1);
    EXPECT_TRUE(informations.isEmpty());
    // Yes to that one question pastes: no second question about the points
    // the target has. The points are the source's, the gear points at the
    // copy, the library is empty again.
    answers = {true};
    e.MnuPaste_Click();
    // The list still holds the question answered with No, so the total of two means that this
    // paste asked once.
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(informations, QStringList{QStringLiteral("Machine 'Source' copied!")});
    // The target's old point went, and its measurement with it.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Point WHERE MachineID = ?"), {target}), 2);
    // The pasted points have ids of their own, so they are looked up by machine and name.
    const qint32 motor = Value(QStringLiteral("SELECT PointID FROM Point WHERE MachineID = ? AND Name = 'Motor'"), {target}).toInt();
    const qint32 gearbox = Value(QStringLiteral("SELECT PointID FROM Point WHERE MachineID = ? AND Name = 'Gearbox'"), {target}).toInt();
    // Z2Id names the Gearbox of Target, not p2, which belongs to Source.
    EXPECT_EQ(Value(QStringLiteral("SELECT Z2Id FROM Point WHERE PointID = ?"), {motor}).toInt(), gearbox);
    EXPECT_EQ(TemplateMachines(), 0);
    // The tree must show the new points without being reloaded by the user; the old point's key
    // would be stale.
    EXPECT_EQ(ChildKeys(M(target)),
              (QStringList{QStringLiteral("S%1").arg(motor), QStringLiteral("S%1").arg(gearbox)}));
    EXPECT_EQ(ChildKeys(QStringLiteral("S%1").arg(motor)).size(), 3);
    EXPECT_FALSE(e.ProgressBar1->isVisible());
}

TEST_F(DatabaseEditTemplateTest, CopyToTemplateAndBackFromTheLibrary)
{
    frmDatabaseEdit &e = Opened();
    ASSERT_TRUE(e.SelectNode(M(source)));
    EXPECT_TRUE(e.cmdCopyToTempl->isEnabled());
    answers = {true};
    e.cmdCopyToTempl_Click();
    // The create-template step was reached once, with the key of the new library record. That key
    // is used below to copy the template back.
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(questions.last(), QStringLiteral("Copy Machine Source to Template Database?"));
    EXPECT_EQ(TemplateMachines(), 1);
    // The picker's Copy with no template does nothing; with one it asks and pastes.
    ASSERT_TRUE(e.SelectNode(M(target)));
    // Key 0 stands for no template chosen. The question count stays at 1, the one asked when
    // copying to the library.
    e.Win7CopyFromTemplate(0, QString());
    EXPECT_EQ(questions.size(), 1);
    answers = {true, true};
    e.Win7CopyFromTemplate(created.first(), QStringLiteral("Source"));
    EXPECT_EQ(questions[1], QStringLiteral("Copy template 'Source' to 'Target' ?"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Point WHERE MachineID = ?"), {target}), 2);
    // Unlike a paste between machines, which leaves the library empty, this copy reads a template
    // that the user keeps.
    EXPECT_EQ(TemplateMachines(), 1); // the template stays in the library
    EXPECT_EQ(informations.last(), QStringLiteral("Template 'Source' copied!"));
}

// A machine another user deleted meanwhile cannot become a template: the
// refusal comes with the critical icon.
TEST_F(DatabaseEditTemplateTest, CopyToTemplateOfAVanishedMachineIsACriticalRefusal)
{
    frmDatabaseEdit &e = Opened();
    ASSERT_TRUE(e.SelectNode(M(source)));
    // Deleted directly in the database, so the editor's tree still has the machine selected when
    // the button is pressed.
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM Machine WHERE MachineID = ?"), {source}));
    answers = {true};
    e.cmdCopyToTempl_Click();
    EXPECT_TRUE(created.isEmpty());
    EXPECT_EQ(errors, QStringList{QStringLiteral("This machine does already exist in the route!\r\nCan't be copied")});
    // errors and messages are separate recorders; the refusal may reach only the first.
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(TemplateMachines(), 0);
}

// ---------------------------------------------------------------- the windows

class TemplateWindowsTest : public DatabaseEditTemplateTest
{
protected:
    void SetUp() override
    {
        DatabaseEditTemplateTest::SetUp();
        // Template keys in the library, which are separate from the machine ids source and target.
        first = CopyMachineToTemplate(db, source, library);
        second = CopyMachineToTemplate(db, target, library);
        ASSERT_GT(second, 0);
    }
    // Opens the window in one of three roles, depending on both arguments: true gives library
    // management, false with the library itself gives the picker, and false with another file
    // gives import.
    std::unique_ptr<frmTemplate> Window(bool viewAllowed, const QString &file)
    {
        auto w = std::make_unique<frmTemplate>();
        w->ViewAllowed = viewAllowed;
        w->BazaDate = file;
        w->LibraryPath = library;
        // Lets the window recognise the open database, which export must refuse as a destination.
        w->OpenDatabasePath = path;
        w->AskYesNo = [this](const QString &text) {
            questions << text;
            // Answers are used up front to back, and an empty queue counts as No, so an unexpected
            // question cannot confirm anything.
            const bool yes = !answers.empty() && answers.front();
            if (!answers.empty())
                answers.pop_front();
            return yes;
        };
        w->ShowMessage = [this](const QString &text) { messages << text; };
        w->ShowInformation = [this](const QString &text) { informations << text; };
        // chosenFile is read when the window asks, not when it is built, so a test can change it
        // between clicks.
        w->AskTemplateFile = [this](const QString &, bool) { return chosenFile; };
        // Loading comes last because it uses the paths and callbacks set above; with an unreadable
        // file it already shows a message.
        w->Form_Load();
        return w;
    }
    qint64 Templates(const QString &file)
    {
        const auto list = ReadTemplateList(file);
        // -1 marks a file whose list could not be read, which keeps it apart from a readable
        // library with 0 templates.
        return list ? list->size() : -1;
    }
    qint32 first = 0, second = 0;
    QString chosenFile;
};

TEST_F(TemplateWindowsTest, LibraryModeRemovesAndRenames)
{
    auto w = Window(true, library);
    EXPECT_FALSE(w->ImportMode());
    // isVisibleTo asks whether the button would show if its window did. The window is never shown
    // here, so isVisible would be false for every button.
    EXPECT_FALSE(w->cmdFinish->isVisibleTo(w.get()));
    EXPECT_TRUE(w->cmdExport->isVisibleTo(w.get()));
    EXPECT_EQ(w->ListedNames(), (QStringList{QStringLiteral("Source"), QStringLiteral("Target")}));
    // The first row is already chosen after loading.
    EXPECT_EQ(w->RetMachID(), first);
    // Several rows: no template chosen, Export only.
    w->SelectTemplates({QStringLiteral("Source"), QStringLiteral("Target")});
    EXPECT_EQ(w->RetMachID(), 0);
    EXPECT_FALSE(w->cmdRename->isEnabled());
    EXPECT_TRUE(w->cmdExport->isEnabled());
    // Rename keeps what the dialog leaves empty.
    w->SelectTemplates({QStringLiteral("Target")});
    // Replaces the edit dialog: accepted, a new name, a note of two blanks and picture bytes. The
    // blank note must not be stored; the single blank expected below is the note the template
    // already had.
    w->EditTemplate = [](const QString &, const QString &, const QByteArray &) {
        return frmTemplate::EditAnswer{true, QStringLiteral("Pump template"), QStringLiteral("  "), QByteArray("pic")};
    };
    w->cmdRename_Click();
    // Read from the library file, so the test covers what was saved and not just what the list
    // shows.
    const auto record = ReadTemplateRecord(library, second);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->Name, QStringLiteral("Pump template"));
    EXPECT_EQ(record->Note, QStringLiteral(" ")); // the machine's note as copied
    EXPECT_EQ(record->Picture, QByteArray("pic"));
    // Remove asks, and No keeps the template.
    w->SelectTemplates({QStringLiteral("Pump template")});
    // One answer for each of the two clicks: the first leaves 2 templates, the second leaves only
    // Source.
    answers = {false, true};
    w->cmdRemove_Click();
    EXPECT_EQ(Templates(library), 2);
    EXPECT_EQ(questions.first(), QStringLiteral("Remove templatePump template from the database?"));
    w->cmdRemove_Click();
    EXPECT_EQ(w->ListedNames(), QStringList{QStringLiteral("Source")});
}

TEST_F(TemplateWindowsTest, ExportRefusesTheProgramsOwnFilesAndFillsAnother)
{
    auto w = Window(true, library);
    w->SelectTemplates({QStringLiteral("Source"), QStringLiteral("Target")});
    const QString folder = TestScratchFolder(QStringLiteral("export"));
    const QString link = folder + QStringLiteral("/link.tp8");
    // The link has another path but leads to the library, so comparing path texts alone would let
    // the export write into its own source.
    ASSERT_TRUE(QFile::link(library, link));
    const QString foreign = folder + QStringLiteral("/notes.tp8");
    {
        // The block closes the file, so its text is on disk before the window tries to open it.
        QFile f(foreign);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("plain text");
    }
    for (const QString &refused : {library, link, path, foreign, ProgramFile(QStringLiteral("Orvanta.dat"))}) {
        SCOPED_TRACE(refused.toStdString());
        // Cleared for each destination, so the count of 1 below belongs to this refusal alone.
        messages.clear();
        chosenFile = refused;
        w->cmdExport_Click();
        ASSERT_EQ(messages.size(), 1);
        // The refusal comes before any question: the user is not asked to confirm an export that
        // cannot happen.
        EXPECT_TRUE(questions.isEmpty());
    }
    // A foreign file opened as a template file: said, and nothing listed.
    messages.clear();
    auto foreignWindow = Window(true, foreign);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QLatin1String("notes.tp8"))) << messages[0].toStdString();
    EXPECT_TRUE(foreignWindow->ListedNames().isEmpty());
    EXPECT_FALSE(foreignWindow->cmdRemove->isEnabled());
    chosenFile = folder + QStringLiteral("/Other.tp7");
    answers = {true};
    messages.clear();
    w->cmdExport_Click();
    // The message gives the file name without its folder.
    EXPECT_EQ(informations, QStringList{QStringLiteral("2 templates copied into Other.tp7.")});
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(Templates(chosenFile), 2);
    // Export copies: both templates are still in the library as well.
    EXPECT_EQ(Templates(library), 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Machine")), 2); // the open database untouched
}

TEST_F(TemplateWindowsTest, ImportWindowCopiesTheSelectedTemplatesIntoTheLibrary)
{
    const QString other = TestScratchFolder(QStringLiteral("import")) + QStringLiteral("/Other.tp8");
    ASSERT_TRUE(PrepareTemplateFile(other));
    // The other file receives just the Target template, under a key of its own.
    ASSERT_EQ(CopyTemplates(library, {second}, other), 1);
    auto library_window = Window(true, library);
    QString importedFrom;
    // Takes the place of showing the import window: it opens one on the file passed in, selects
    // the template and presses Import before returning to cmdImport_Click.
    library_window->ShowImportWindow = [&](const QString &file) {
        importedFrom = file;
        auto import = Window(false, file);
        EXPECT_TRUE(import->ImportMode());
        EXPECT_TRUE(import->cmdFinish->isVisibleTo(import.get()));
        EXPECT_EQ(import->cmdFinish->text(), QStringLiteral("Import"));
        import->SelectTemplates({QStringLiteral("Target")});
        import->cmdFinish_Click();
    };
    // Nothing selected in the import window: said, nothing copied.
    auto empty = Window(false, other);
    empty->SelectTemplates({});
    empty->cmdFinish_Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QLatin1String("No template was copied into Template.tp8"))) << messages[0].toStdString();
    // The library cannot be imported into itself, so no import window opens and importedFrom stays
    // empty.
    chosenFile = library;
    library_window->cmdImport_Click();
    EXPECT_TRUE(importedFrom.isEmpty());
    // Blanks around the chosen path are removed before it is used, so the hook receives exactly
    // the path in other.
    chosenFile = QStringLiteral("  ") + other + QStringLiteral(" ");
    library_window->cmdImport_Click();
    EXPECT_EQ(importedFrom, other);
    // Source and Target plus the imported Target: a template with a known name is added, it does
    // not replace the one there. The list is refreshed once the import window is done.
    EXPECT_EQ(library_window->ListedNames().size(), 3);
    EXPECT_EQ(informations, QStringList{QStringLiteral("1 template copied into Template.tp8.")});
}

TEST_F(TemplateWindowsTest, PickerCopiesTheChosenTemplate)
{
    // The file is the library itself, so false means the picker here and not import.
    auto w = Window(false, library);
    EXPECT_FALSE(w->ImportMode());
    EXPECT_FALSE(w->cmdRemove->isVisibleTo(w.get()));
    EXPECT_EQ(w->cmdCancel->text(), QStringLiteral("Abandon"));
    QList<qint32> copied;
    w->OnCopy = [&](qint32 key, const QString &) { copied << key; };
    w->SelectTemplates({QStringLiteral("Target")});
    w->cmdFinish_Click();
    EXPECT_EQ(copied, QList<qint32>{second});
    // Abandon, and Esc, choose nothing whatever row was selected.
    for (bool escape : {false, true}) {
        auto abandoned = Window(false, library);
        abandoned->SelectTemplates({QStringLiteral("Target")});
        // Proves that a template was chosen beforehand, so the 0 below comes from abandoning and
        // not from an empty selection.
        ASSERT_EQ(abandoned->RetMachID(), second);
        if (escape)
            QTest::keyClick(abandoned->lvListView, Qt::Key_Escape);
        else
            abandoned->cmdCancel_Click();
        // Key and name are both cleared, so a caller reading either of them sees no choice.
        EXPECT_EQ(abandoned->RetMachID(), 0) << escape;
        EXPECT_TRUE(abandoned->RetMachName().isEmpty());
    }
}

TEST_F(TemplateWindowsTest, EditAndCreateDialogsReturnAndStoreWhatWasTyped)
{
    frmEditTemplate edit;
    edit.EditNameString = QStringLiteral("Name");
    edit.EditNoteString = QStringLiteral("Note");
    // Bytes that are no image cannot be previewed, but must come back unchanged if the user picks
    // no other picture.
    edit.EditPictureString = QByteArray("not decodable");
    edit.Form_Load();
    EXPECT_EQ(edit.Text1->text(), QStringLiteral("Name"));
    edit.Text1->clear();
    edit.Command1_Click();
    EXPECT_TRUE(edit.RetValue());
    // The dialog accepts an empty name and returns it as it is. Keeping the old name is up to the
    // window that opened the dialog.
    EXPECT_TRUE(edit.RetValueName().isEmpty());
    EXPECT_EQ(edit.RetValueFile(), QByteArray("not decodable"));
    // A chosen picture file returns its bytes.
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QString file = TestScratchFolder(QStringLiteral("pic")) + QStringLiteral("/p.png");
    ASSERT_TRUE(image.save(file));
    frmEditTemplate browse;
    browse.Form_Load();
    browse.AskPictureFile = [&](const QString &) { return file; };
    browse.Command3_Click();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file's own bytes are returned, not the image encoded again.
    EXPECT_EQ(browse.RetValueFile(), f.readAll());
    browse.Command2_Click();
    EXPECT_FALSE(browse.RetValue());

    // This dialog works on a template that is already in the library, named by MachID, and writes
    // to it on Finish.
    frmCreateTemplate create(nullptr, library);
    create.MachID = first;
    create.Form_Load();
    EXPECT_EQ(create.txtName->text(), QStringLiteral("Source"));
    // Finish is enabled by a change to the name, and emptying the field counts as one.
    EXPECT_FALSE(create.cmdFinish->isEnabled());
    create.txtName->clear();
    EXPECT_TRUE(create.cmdFinish->isEnabled());
    create.txtDescription->clear();
    create.AskPictureFile = [&](const QString &) { return file; };
    create.cmdBrowse_Click();
    create.cmdFinish_Click();
    const auto record = ReadTemplateRecord(library, first);
    ASSERT_TRUE(record.has_value());
    // Fields left empty are filled from the former name: Source becomes "Source {T}" as name and
    // "Source {Description}" as note.
    EXPECT_EQ(record->Name, QStringLiteral("Source {T}"));
    EXPECT_EQ(record->Note, QStringLiteral("Source {Description}"));
    EXPECT_EQ(record->Picture.size(), QFileInfo(file).size());
}

} // namespace
