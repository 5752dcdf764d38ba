/*
 * Exercises the K8 card window, the files window and the measurement information window through
 * their real widgets, against a SQLite database, with generated measurement files in scratch
 * folders. The fixture opens the database, offers a fake list of drives, and puts recorders where
 * the windows would ask a question, show a message, print a report or update alarms. A typical
 * test writes its files, opens a window, chooses a row and a tree node, clicks a button, and then
 * checks the widgets, the files on disk and the tables. That order matters, because the window
 * reads its drives and files while it loads. CurrentDatabase, UserSettings, CurrentFileHeader and
 * the shared information window are global state that the tests and the windows both touch.
 */
#include "common/programicons.h"
#include "common/ui/folderstatusbar.h"
#include "common/capabilities.h"
#include "common/cardlocator.h"
#include "common/usersettings.h"
#include "database/currentdatabase.h"
#include "database/machinenotes.h"
#include "database/ui/hierarchytreewidget.h"
#include "foldervolumes.h"
#include "instruments/k8/ui/frmK8MeasurementInfo.h"
#include "instruments/k8/ui/frmVADIZO8_OFF_ROUTE_FROM_QM.h"
#include "instruments/k8/ui/frmVADIZO8measFromFile.h"
#include "measurementfilegenerator.h"
#include "messageboxes.h"
#include "shippedmessages.h"
#include "statementtrace.h"
#include "tests/database/measurement_fixture.h"
#include "windowfakes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Stands in for the report printer: a request becomes one line of text, so a test can count the
// reports and compare their arguments without printing.
class FakeReports : public TransferReports
{
public:
    void PrintTransferReport(quint8 alarmKind, double transDate, qint32 rowCount) override
    {
        // Kind, date and row count, parted by blanks. The date has eight fixed decimals, so a test
        // can rebuild the same text from TransferDate with the same format.
        calls << QStringLiteral("%1 %2 %3").arg(alarmKind).arg(transDate, 0, 'f', 8).arg(rowCount);
    }
    QStringList calls;
};

// The recorders installed by Prepare capture this fixture, so a window has to be gone before the
// fixture is. The tests keep their windows as locals, which end before TearDown runs.
class K8Windows : public MeasurementDb
{
protected:
    // The base class goes first because the database file at path has to exist before it is opened
    // here. A fatal failure in this method keeps the test body from running.
    void SetUp() override
    {
        MeasurementDb::SetUp();
        ASSERT_TRUE(CurrentDatabase.Connection->OpenSqlite(path));
        CurrentDatabase.OrvantaName = QStringLiteral("Test database");
        // This fixed disk carries both the label and the serial number that mark a card. A window
        // that looked at those alone would take it for one, so the tests without a card also prove
        // that the drive type counts.
        fixed = volumes.Add(TestScratchFolder(QStringLiteral("disk")), DriveTypeCode::Fixed, QStringLiteral("VADIZO8"),
                            CardSerialConstant);
    }
    // Undoes SetUp in reverse: the shared information window first, so that no test inherits its
    // file or note, then the connection, and last the base fixture.
    void TearDown() override
    {
        frmK8MeasurementInfo::UnloadShared();
        CurrentDatabase.Connection->Close();
        MeasurementDb::TearDown();
    }

    // A card with its folder of a kind in upper case, as the collector writes it.
    QString AddCard(const QString &label, quint32 serial = 0)
    {
        // The root is kept in card, and CardFile appends its folder directly to it, so the root
        // has to end in a separator. An empty label or a serial of 0 lets a test offer one mark
        // without the other.
        card = volumes.Add(TestScratchFolder(QStringLiteral("card")), DriveTypeCode::Removable, label, serial);
        return card;
    }
    // Needs AddCard first: with card still empty the path would be relative to the working
    // directory. The folder's letter case is written as passed, and the tests use both "SPECTRA"
    // and "Spectra".
    QString CardFile(const QString &folder, const QString &name, const QByteArray &bytes)
    {
        return WriteGeneratedFile(card + folder, name, bytes);
    }

    // Works for both transfer windows, which share these hooks. It has to run before Load, so that
    // nothing done while loading reaches the real alarms, reports or message boxes.
    template <typename Window>
    void Prepare(Window &w)
    {
        // The comma operator records the step and then returns true, which reports a successful
        // update. The closing test relies on that to see "store" and "band" follow "update".
        w.Alarms.UpdateAlarmsStatus = [this] { return protocol << QStringLiteral("update"), true; };
        w.Alarms.StoreAlarmStatus = [this] { protocol << QStringLiteral("store"); };
        w.Alarms.MarkAlarmStatusStale = [this] { protocol << QStringLiteral("stale"); };
        w.Alarms.RefreshAlarmStatusBand = [this] { protocol << QStringLiteral("band"); };
        w.Reports = &reports;
        // Alarms and reports are replaced in either case; from here on the window keeps its own
        // boxes, which the test then has to answer with AnsweredMessageBoxes.
        if (ownMessageBoxes)
            return;
        // The answer is read when the question comes, not when the window is prepared, so a test
        // can switch from No to Yes between two clicks.
        w.AskYesNo = [this](const QString &q) {
            questions << q;
            return answer;
        };
        // Delete and overwrite questions share one recorder; questions.size() therefore counts
        // both kinds together.
        w.AskDelete = w.AskYesNo;
        w.ShowMessage = [this](const QString &m) { messages << m; };
    }

    // Files, card and ownMessageBoxes have to be set before this call, since Prepare and Load run
    // inside it. The caller owns the window.
    std::unique_ptr<frmVADIZO8_OFF_ROUTE_FROM_QM> OpenCard()
    {
        auto w = std::make_unique<frmVADIZO8_OFF_ROUTE_FROM_QM>(nullptr, volumes);
        // The unique_ptr owns the window. With delete-on-close left on, close() would destroy it
        // as well, and tests that read a window's fields after closing it would read freed memory.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        Prepare(*w);
        w->Load();
        return w;
    }

    // The directions of the fixture as one triaxial group (axes 0, 1, 2).
    void MakeTriaxialGroup()
    {
        // Relies on the three directions having consecutive ids, which the next check confirms. A
        // failed assertion leaves this helper but not the calling test.
        third = AddDirection(QStringLiteral("A"));
        ASSERT_EQ(third, direction + 2);
        // The first direction gets axis 0, the next axis 1 and the third axis 2. The update
        // addresses them as direction + n, hence the check on the ids above.
        for (int n = 0; n < 3; ++n)
            ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET Triaxial = 1, TriaxialNo = ? WHERE DirectionID = ?"),
                                   {n, direction + n}));
    }

    // Clicks its way down from plant to machine to the wanted key, so a node that appears after
    // its parent is clicked is found too. A step that is missing is skipped. The result is null if
    // the key is not in the tree.
    QTreeWidgetItem *Select(K8FileTransferWindow &w, const QString &key)
    {
        for (const QString &step : {QStringLiteral("I%1").arg(plant), QStringLiteral("M%1").arg(machine), key}) {
            QTreeWidgetItem *node = FindTreeNode(w.tvTreeView, step);
            if (node == nullptr)
                continue;
            // Making an item current from code does not emit itemClicked, so the signal is sent by
            // hand to run what a user's click would run.
            w.tvTreeView->setCurrentItem(node);
            emit w.tvTreeView->itemClicked(node, 0);
            // A machine key such as "M5" equals the second step, so the walk ends there instead of
            // clicking the same node twice.
            if (step == key)
                return node;
        }
        return FindTreeNode(w.tvTreeView, key);
    }
    // Chooses a row of the file list as a click would. An index past the end gives a null item;
    // the assertion then leaves this helper, and the test goes on with the former row.
    void Row(K8FileTransferWindow &w, int index)
    {
        QTreeWidgetItem *row = w.ListView1->topLevelItem(index);
        ASSERT_NE(row, nullptr);
        w.ListView1->setCurrentItem(row);
        emit w.ListView1->itemClicked(row, 0);
    }
    // A combo box emits activated for a user's choice but not for setCurrentIndex, so both are
    // needed to change the kind of files.
    void ChooseKind(K8FileTransferWindow &w, int kind)
    {
        w.Combo2->setCurrentIndex(kind);
        emit w.Combo2->activated(kind);
    }

    FolderVolumes volumes;
    // Roots of the fixed disk from SetUp and of the card from AddCard; card stays empty in tests
    // without one.
    QString fixed, card;
    FakeReports reports;
    // What the windows did through the hooks: alarm steps in the order they ran, questions asked,
    // and messages shown.
    QStringList protocol, questions, messages;
    bool answer = true;
    bool ownMessageBoxes = false; // the windows' own message boxes, answered by AnsweredMessageBoxes
    // Id of the group's third axis; 0 until MakeTriaxialGroup has run.
    qint32 third = 0;
};

// The label is given in lower case here and in upper case in most other tests; the card has to be
// found either way. Its three files give four rows: one for the damaged file, one for the triaxial
// file and two for the two-channel file.
TEST_F(K8Windows, TheCardIsFoundByLabelAndItsFilesListedWithTheirMarks)
{
    AddCard(QStringLiteral("vadizo8"));
    const QByteArray two = BuildMeasurementFile(SpectraFile(CollectorFamily::K8, 2));
    CardFile(QStringLiteral("SPECTRA"), QStringLiteral("two.qm1"), two);
    GeneratedFile later = SpectraFile(CollectorFamily::K8, 3);
    // One hour later than two.qm1. The later file is expected above the earlier one, which fixes
    // the positions checked below.
    later.Seconds += 3600;
    CardFile(QStringLiteral("SPECTRA"), QStringLiteral("tri.QM1"), BuildMeasurementFile(later));
    // Built from the same sound bytes, so its length is the sole reason for the error row.
    CardFile(QStringLiteral("SPECTRA"), QStringLiteral("bad.QM1"), Damaged(two, FileDamage::WrongLength));

    auto w = OpenCard();
    EXPECT_EQ(w->CardDrive, card);
    EXPECT_EQ(w->CardVolumeName, QStringLiteral("vadizo8"));
    EXPECT_EQ(w->lblDRIVE_Type->text(), QStringLiteral("microSDCard"));
    // With a card found, the drive list is locked; the next test sees it enabled when there is
    // none.
    EXPECT_FALSE(w->Drive1->isEnabled());
    EXPECT_TRUE(w->StatusText->text().endsWith(QStringLiteral("SPECTRA")));
    EXPECT_EQ(w->StatusBar1->Picture(), 3); // beside an open folder, as in the route windows
    EXPECT_EQ(w->StatusPicture->pixmap().toImage(), FolderStatusIcon(3).pixmap(16, 16).toImage());
    const QList<MeasurementFileItem> items = w->Items();
    ASSERT_EQ(items.size(), 4);
    // Expected order: the error row, the triaxial file, then channels 1 and 2 of two.qm1. Names
    // are shown in upper case and without extension, while Path keeps the spelling on disk.
    EXPECT_EQ(items[0].KindCode, QStringLiteral("X"));
    EXPECT_EQ(items[1].Text, QStringLiteral("TRI"));
    EXPECT_EQ(items[1].KindCode, QStringLiteral("M3"));
    EXPECT_EQ(items[2].KindCode, QStringLiteral("M1"));
    EXPECT_EQ(items[3].KindCode, QStringLiteral("M2"));
    EXPECT_TRUE(items[3].Path.endsWith(QStringLiteral("SPECTRA/two.qm1")));
    EXPECT_TRUE(w->cmdDelete->isEnabled());

    // The pairing rule on the window: a "1/2" row on an ordinary direction.
    Row(*w, 2);
    // A file row alone is not enough for a transfer; the button waits for a matching direction in
    // the tree.
    EXPECT_FALSE(w->cmdTransfer->isEnabled());
    QTreeWidgetItem *dn = Select(*w, QStringLiteral("D%1").arg(direction));
    ASSERT_NE(dn, nullptr);
    EXPECT_TRUE(w->cmdTransfer->isEnabled());
    Row(*w, 1); // "3/3" on an ordinary direction
    EXPECT_FALSE(w->cmdTransfer->isEnabled());
    Row(*w, 0); // the error row
    EXPECT_FALSE(w->cmdTransfer->isEnabled());
    w->close();
}

// Two openings: the first with nothing but the fixed disk, the second with a card whose label is
// empty, so that its serial number has to identify it.
TEST_F(K8Windows, ACardFoundBySerialAndNoCardWhenOnlyAFixedDiskIsThere)
{
    {
        // The inner block ends this window before the card is added, so the second opening starts
        // from the new list of drives.
        auto w = OpenCard();
        EXPECT_TRUE(w->CardDrive.isEmpty());
        EXPECT_TRUE(w->Drive1->isEnabled());
        EXPECT_FALSE(w->cmdTransfer->isEnabled());
        EXPECT_FALSE(w->cmdDelete->isEnabled());
        EXPECT_TRUE(w->StatusText->text().endsWith(QStringLiteral("(None)")));
        EXPECT_EQ(w->StatusBar1->Picture(), 4);
        EXPECT_EQ(w->StatusPicture->pixmap().toImage(), FolderStatusIcon(4).pixmap(16, 16).toImage());
        // Choosing the fixed disk: still no card.
        w->ChooseDrive(fixed);
        EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
        EXPECT_FALSE(w->cmdFileInfo->isEnabled());
        // A folder holding a copy of a card is listed.
        const QString copy = TestScratchFolder(QStringLiteral("copy"));
        // A K9 file in a plain folder: the K8 window lists it as well, and the folder needs
        // neither label nor serial number when it is chosen by hand.
        WriteGeneratedFile(copy + QStringLiteral("/Spectra"), QStringLiteral("x.QM1"),
                           BuildMeasurementFile(SpectraFile(CollectorFamily::K9, 1)));
        w->ChooseDrive(copy);
        EXPECT_EQ(w->ListView1->topLevelItemCount(), 1);
        EXPECT_TRUE(w->cmdFileInfo->isEnabled());
        w->close();
    }
    AddCard(QString(), CardSerialConstant);
    auto w = OpenCard();
    EXPECT_EQ(w->CardDrive, card);
}

// A card copied to disk picked with Browse: listed, shown as written, kept
// for the next opening without a card, its file names shown whole.
TEST_F(K8Windows, ACardCopiedToDiskIsPickedWithBrowseAndKept)
{
    const QString copy = TestScratchFolder(QStringLiteral("Card Copy"));
    WriteGeneratedFile(copy + QStringLiteral("/Spectra"), QStringLiteral("spectrum_of_the_pump.qm1"),
                       BuildMeasurementFile(SpectraFile(CollectorFamily::K8, 1)));
    // Gathers the folder in which both Browse clicks start, across the two windows.
    QStringList starts;
    {
        auto w = OpenCard();
        // Replaces the folder dialog, which would otherwise wait for a user.
        w->PickFolder = [&](const QString &start) {
            starts << start;
            return copy;
        };
        w->cmdBrowse->click();
        // The window holds the folder with a closing slash, while the setting checked below is
        // stored without it.
        EXPECT_EQ(w->CardDrive, copy + QLatin1Char('/'));
        EXPECT_EQ(w->lblDRIVE_Type->text(), QStringLiteral("Folder"));
        EXPECT_EQ(w->Drive1->currentText(), QDir::toNativeSeparators(copy));
        EXPECT_TRUE(w->StatusText->text().endsWith(QDir::toNativeSeparators(copy + QStringLiteral("/Spectra"))))
            << w->StatusText->text().toStdString();
        ASSERT_EQ(w->ListView1->topLevelItemCount(), 1);
        EXPECT_EQ(UserSettings::Instance().Get(UserKey::K8CardFolder), copy);
        w->close();
    }
    // No card was added, so this opening has to fall back on the folder kept by the first one.
    auto w = OpenCard();
    EXPECT_EQ(w->CardDrive, copy + QLatin1Char('/'));
    EXPECT_EQ(w->Drive1->currentText(), QDir::toNativeSeparators(copy));
    ASSERT_EQ(w->ListView1->topLevelItemCount(), 1);
    w->PickFolder = [&](const QString &start) {
        starts << start;
        return QString(); // cancelled: the copy stays chosen
    };
    w->cmdBrowse->click();
    // The first Browse starts in the home folder because nothing had been kept; the second starts
    // in the kept copy.
    EXPECT_EQ(starts, (QStringList{QDir::homePath(), copy}));
    EXPECT_EQ(w->ListView1->topLevelItemCount(), 1);

    // The name column is sized once the window is laid out, and holds the whole name.
    w->show();
    // The column takes its width from the laid-out viewport, so the events of show and resize have
    // to be processed before it is measured.
    w->resize(1000, 520);
    QApplication::processEvents();
    QTreeWidget *list = w->ListView1;
    EXPECT_EQ(list->topLevelItem(0)->text(K8FileTransferWindow::ColName), QStringLiteral("SPECTRUM_OF_THE_PUMP"));
    EXPECT_GT(list->columnWidth(K8FileTransferWindow::ColName),
              QFontMetrics(list->font()).horizontalAdvance(list->topLevelItem(0)->text(K8FileTransferWindow::ColName)));
    // At least 36 percent of the viewport, less one pixel for rounding: a viewport of 900 pixels
    // asks for 324 and accepts 323.
    EXPECT_GE(list->columnWidth(K8FileTransferWindow::ColName), int(list->viewport()->width() * 0.36) - 1);
    w->close();
}

// A two-channel file fills two rows that belong to one file on the card. Deleting it after the
// first row would lose the second channel, so the file has to outlive the first transfer.
TEST_F(K8Windows, AutoDeleteWaitsForBothChannelsOfATwoChannelFile)
{
    AddCard(QStringLiteral("VADIZO8"));
    const QString file = CardFile(QStringLiteral("Spectra"), QStringLiteral("two.QM1"),
                                  BuildMeasurementFile(SpectraFile(CollectorFamily::K8, 2)));
    auto w = OpenCard();
    w->ckAutoDelete->setChecked(true);
    Row(*w, 0);
    Select(*w, QStringLiteral("D%1").arg(direction));
    ASSERT_TRUE(w->cmdTransfer->isEnabled());
    w->cmdTransfer->click();
    // If a message did appear, its text is printed with the failure, which tells why the transfer
    // was refused.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFile::exists(file)); // its second channel is not stored yet
    EXPECT_EQ(w->ListView1->topLevelItem(0)->text(K8FileTransferWindow::ColFlag), QStringLiteral("1"));

    // The second channel goes to another direction. With both stored, the file goes and its two
    // rows leave the list together.
    Row(*w, 1);
    Select(*w, QStringLiteral("D%1").arg(other));
    ASSERT_TRUE(w->cmdTransfer->isEnabled());
    w->cmdTransfer->click();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data")), 2);
    EXPECT_EQ(w->MeasurementTransferCount, 2);
}

// A spectrum whose totals are 0 is taken as transferred without a message
// (Flag "1"), but with "Auto delete" ticked its file stays on the card: no
// measurement of it is in the database.
TEST_F(K8Windows, AZeroSpectrumIsTakenWithoutAMessageButStaysOnTheCard)
{
    AddCard(QStringLiteral("VADIZO8"));
    GeneratedFile zero = SpectraFile(CollectorFamily::K8, 1, 16, 0);
    // Both the lines and the overall value are cleared, so that nothing in the file gives a total
    // above 0.
    zero.Data[0].fill(0);
    zero.Overall[0] = 0;
    const QString file = CardFile(QStringLiteral("Spectra"), QStringLiteral("z.QM1"), BuildMeasurementFile(zero));
    auto w = OpenCard();
    w->ckAutoDelete->setChecked(true);
    Row(*w, 0);
    Select(*w, QStringLiteral("D%1").arg(direction));
    ASSERT_TRUE(w->cmdTransfer->isEnabled());
    w->cmdTransfer->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFile::exists(file));
    ASSERT_EQ(w->ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(w->ListView1->topLevelItem(0)->text(K8FileTransferWindow::ColFlag), QStringLiteral("1"));
    EXPECT_EQ(w->ListView1->topLevelItem(0)->data(0, K8FileTransferWindow::IconRole).toInt(), 3);
    // No measurement row exists, which is why the file has to stay, although NotePad holds one row
    // for the machine afterwards.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM NotePad WHERE MachineID = ?"), {machine}), 1);
}

// A triaxial file whose third channel is cut short: its first two axes are
// stored, the window's own message box says "Wrong file. Not transferred!"
// with the critical icon, and the file stays on the card.
TEST_F(K8Windows, ATriaxialFileCutShortKeepsItsFirstAxesAndStaysOnTheCard)
{
    // The group has to be in the database before the window loads, since the window is opened on
    // it.
    MakeTriaxialGroup();
    AddCard(QStringLiteral("VADIZO8"));
    const QString file =
        CardFile(QStringLiteral("Spectra"), QStringLiteral("tri.QM1"),
                 Damaged(BuildMeasurementFile(SpectraFile(CollectorFamily::K8, 3)), FileDamage::LastBlockShort));
    // Has to be set before OpenCard, where Prepare reads it.
    ownMessageBoxes = true;
    auto w = OpenCard();
    w->ckAutoDelete->setChecked(true);
    Row(*w, 0);
    ASSERT_EQ(w->ItemOf(w->ListView1->topLevelItem(0)).KindCode, QStringLiteral("M3"));
    // The middle axis is chosen on purpose: the channels still go to the group from its first axis
    // on, not from the node that was clicked.
    Select(*w, QStringLiteral("D%1").arg(other));
    ASSERT_TRUE(w->cmdTransfer->isEnabled());
    // Has to exist before the click. It answers and records the modal box, which would otherwise
    // stop the test.
    AnsweredMessageBoxes boxes;
    w->cmdTransfer->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].Icon, QMessageBox::Critical);
    EXPECT_TRUE(boxes.shown[0].Text.startsWith(QStringLiteral("Wrong file. Not transferred!\n")))
        << boxes.shown[0].Text.toStdString();
    EXPECT_TRUE(boxes.shown[0].Text.contains(QStringLiteral("tri.QM1")));
    EXPECT_TRUE(QFile::exists(file));
    // The stored first axis is then found for the item: its direction and the stored icon.
    EXPECT_EQ(w->ItemOf(w->ListView1->topLevelItem(0)).Tag, QString::number(direction));
    // The stored icon and the flag tell different things: the icon says that a measurement was
    // found in the database, while "0" says that the file does not count as transferred.
    EXPECT_EQ(w->ListView1->topLevelItem(0)->data(0, K8FileTransferWindow::IconRole).toInt(), 10);
    EXPECT_EQ(w->ListView1->topLevelItem(0)->text(K8FileTransferWindow::ColFlag), QStringLiteral("0"));
    for (const qint32 d : {direction, other})
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE DirectionID = ?"), {d}), 1) << d;
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE DirectionID = ?"), {third}), 0);
}

// In the second language the import's own sentences after the fixed
// "Wrong file. Not transferred!" come from the message table's second column:
// the window's box shows the translated names of the channels.
TEST_F(K8Windows, TheImportsSentencesFollowTheChosenLanguage)
{
    // Replaces two messages for as long as this object lives, so it comes before the window. In
    // both texts %1 is filled by the import: with a channel number in the first, with the list of
    // what was stored in the second.
    const ShippedMessagesInASecondLanguage german(
        {{14767, QStringLiteral("das Spektrum von Kanal %1")}, {14765, QStringLiteral(" Davor gespeichert: %1.")}});
    ASSERT_TRUE(german.Loaded());
    MakeTriaxialGroup();
    AddCard(QStringLiteral("VADIZO8"));
    CardFile(QStringLiteral("Spectra"), QStringLiteral("tri.QM1"),
             Damaged(BuildMeasurementFile(SpectraFile(CollectorFamily::K8, 3)), FileDamage::LastBlockShort));
    ownMessageBoxes = true;
    auto w = OpenCard();
    Row(*w, 0);
    Select(*w, QStringLiteral("D%1").arg(other));
    ASSERT_TRUE(w->cmdTransfer->isEnabled());
    AnsweredMessageBoxes boxes;
    w->cmdTransfer->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    const QString text = boxes.shown[0].Text;
    // Channel 3 put into the first message gives "das Spektrum von Kanal 3". The box ends with the
    // second message, whose %1 is that same text for channels 1 and 2 joined by a comma. What
    // stands between the two is not checked.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Wrong file. Not transferred!\ntri.QM1: das Spektrum von Kanal 3 ")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(" Davor gespeichert: das Spektrum von Kanal 1, das Spektrum von Kanal 2.")))
        << text.toStdString();
}

// A balancing record belongs to a machine and a day, so a second transfer of the same file meets
// the first one's record. The test goes through store, declined overwrite and accepted overwrite.
TEST_F(K8Windows, BalancingRecordsAskBeforeTheyAreOverwritten)
{
    AddCard(QStringLiteral("VADIZO8"));
    CardFile(QStringLiteral("Balance"), QStringLiteral("b.QM4"), BuildMeasurementFile(BalancingFile(CollectorFamily::K8)));
    auto w = OpenCard();
    ChooseKind(*w, 3);
    ASSERT_EQ(w->ListView1->topLevelItemCount(), 1);
    Row(*w, 0);
    QTreeWidgetItem *node = FindTreeNode(w->tvTreeView, QStringLiteral("M%1").arg(machine));
    ASSERT_NE(node, nullptr); // the balancing tree goes down to the machines
    w->tvTreeView->setCurrentItem(node);
    // Setting the current item sends no click, so the state of the button is worked out by a
    // direct call.
    w->CheckButtonTransfer();
    ASSERT_TRUE(w->cmdTransfer->isEnabled());
    w->cmdTransfer->click();
    EXPECT_TRUE(questions.isEmpty());
    // The day is taken from the list item, so the lookup uses the same date as the transfer.
    const double day = w->ItemOf(w->ListView1->topLevelItem(0)).Date;
    EXPECT_TRUE(*HasBalancingRecord(db, machine, day));

    Row(*w, 0);
    w->CheckButtonTransfer();
    // With the machine chosen, the row now shows that its record exists: icon 20 and the machine's
    // id as tag, against icon 19 for a row without a mark.
    EXPECT_EQ(w->ItemOf(w->ListView1->topLevelItem(0)).SmallIcon, 20);
    EXPECT_EQ(w->ItemOf(w->ListView1->topLevelItem(0)).Tag, QString::number(machine));
    answer = false;
    w->cmdTransfer->click();
    // The question came, but after No the counter stays at 1, so a declined overwrite does not
    // count as a transfer.
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(w->BalancingTransferCount, 1);
    answer = true;
    Row(*w, 0);
    w->CheckButtonTransfer();
    w->cmdTransfer->click();
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(w->BalancingTransferCount, 2);
    // A click on the root clears the marks.
    w->tvTreeView->setCurrentItem(FindTreeNode(w->tvTreeView, QStringLiteral("R")));
    w->NodeAction();
    EXPECT_EQ(w->ItemOf(w->ListView1->topLevelItem(0)).SmallIcon, 19);
}

// Balancing files through the card window, with its own message boxes: the
// store runs under the busy pointer; a file the balancing report would refuse
// is stored silently on a day without a record, a sound one replaces it after
// the overwrite question, and the refused file then leaves the sound record
// in place with a message that names it.
TEST_F(K8Windows, BalancingFilesAreStoredUnderTheBusyPointerAndNeverOverASoundRecord)
{
    AddCard(QStringLiteral("VADIZO8"));
    const GeneratedFile good = BalancingFile(CollectorFamily::K8);
    GeneratedFile v102 = good;
    v102.Version = 102; // header offset 8: not a version the balancing report reads
    // One minute later is still the same day, which the check on the two dates below confirms.
    // Both files therefore aim at one record, yet their bytes differ, so the stored content shows
    // which file won.
    v102.Seconds += 60;
    const QByteArray sound = BuildMeasurementFile(good);
    CardFile(QStringLiteral("Balance"), QStringLiteral("a.QM4"), BuildMeasurementFile(v102));
    CardFile(QStringLiteral("Balance"), QStringLiteral("b.QM4"), sound);
    ownMessageBoxes = true;
    auto w = OpenCard();
    ChooseKind(*w, 3);
    ASSERT_EQ(w->ListView1->topLevelItemCount(), 2);
    const double day = w->ItemOf(w->ListView1->topLevelItem(1)).Date;
    ASSERT_EQ(w->ItemOf(w->ListView1->topLevelItem(0)).Date, day);
    AnsweredMessageBoxes boxes(QMessageBox::Yes);
    // Watches the statements on the window's own connection, which lets the test look at the
    // pointer in the middle of the store.
    StatementTrace windowTrace(*CurrentDatabase.Connection);
    ASSERT_TRUE(windowTrace.Installed());
    QList<int> cursors; // the pointer's shape while NotePad rows are written
    windowTrace.OnStatement = [&cursors](const QString &sql) {
        // Reading NotePad is left out, so the list holds one entry per writing statement: the
        // shape of the override pointer, or -1 if none is set.
        if (sql.contains(QStringLiteral("NotePad")) && !sql.trimmed().startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive))
            cursors << (QApplication::overrideCursor() ? int(QApplication::overrideCursor()->shape()) : -1);
    };
    // Chooses row and machine anew for a transfer. The assertion inside leaves the lambda, not the
    // test, so the checks after a call run in any case.
    const auto transfer = [&](int row) {
        Row(*w, row);
        w->tvTreeView->setCurrentItem(FindTreeNode(w->tvTreeView, QStringLiteral("M%1").arg(machine)));
        w->CheckButtonTransfer();
        ASSERT_TRUE(w->cmdTransfer->isEnabled());
        w->cmdTransfer->click();
    };
    bool found = false;

    transfer(0);
    EXPECT_TRUE(boxes.shown.empty());
    // The record holds the file's bytes followed by one zero byte, so the expected value gets the
    // same byte appended.
    EXPECT_EQ(*ReadBalancingData(db, machine, day, found), BuildMeasurementFile(v102) + QByteArray(1, '\0'));
    EXPECT_FALSE(cursors.isEmpty());
    // Compares with a list of equal length filled with the wait pointer: three writes need three
    // such entries, and a single -1 fails. The check for an empty list comes first because two
    // empty lists would be equal.
    EXPECT_EQ(cursors, QList<int>(cursors.size(), int(Qt::WaitCursor)));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Row 1 is the sound file. The day has a record by now, so the overwrite question has to come
    // first.
    transfer(1);
    ASSERT_EQ(boxes.shown.size(), 1u); // the overwrite question: Enter takes Yes
    EXPECT_EQ(boxes.shown[0].Icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.shown[0].Buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(boxes.shown[0].Default, QMessageBox::Yes);
    EXPECT_EQ(boxes.shown[0].Owner, w.get());
    EXPECT_EQ(*ReadBalancingData(db, machine, day, found), sound + QByteArray(1, '\0'));

    transfer(0);
    // One box from the transfer before plus two from this one. The question is at index 1 and the
    // refusal at index 2.
    ASSERT_EQ(boxes.shown.size(), 3u); // the question, then why the file was not stored
    EXPECT_EQ(boxes.shown[2].Icon, QMessageBox::Critical);
    EXPECT_TRUE(boxes.shown[2].Text.contains(QStringLiteral("a.QM4"))) << boxes.shown[2].Text.toStdString();
    EXPECT_EQ(*ReadBalancingData(db, machine, day, found), sound + QByteArray(1, '\0'));
    // The pointer has to be given back after a refused file just as after a stored one.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Starts from the second channel's row, to show that deletion works on the file and not on the
// chosen row alone.
TEST_F(K8Windows, DeleteAsksAndRemovesBothRowsOfAFile)
{
    AddCard(QStringLiteral("VADIZO8"));
    const QString file = CardFile(QStringLiteral("Spectra"), QStringLiteral("two.QM1"),
                                  BuildMeasurementFile(SpectraFile(CollectorFamily::K8, 2)));
    auto w = OpenCard();
    ASSERT_EQ(w->ListView1->topLevelItemCount(), 2);
    answer = false;
    Row(*w, 1);
    w->cmdDelete->click();
    EXPECT_TRUE(QFile::exists(file));
    answer = true;
    // The row is still chosen after the No, so a second click asks again without a new selection.
    w->cmdDelete->click();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    EXPECT_FALSE(w->cmdFileInfo->isEnabled());
    EXPECT_EQ(questions.size(), 2);
}

// The delete question and its failure in the window's own boxes, over the
// window: the question icon with Yes and No, Enter taking Yes; a file gone
// from the card meanwhile gives the critical message of its two lines and
// "!", nothing more.
TEST_F(K8Windows, DeleteAsksUnderTheQuestionIconAndAFailureSaysItsTwoLines)
{
    AddCard(QStringLiteral("VADIZO8"));
    const QString file = CardFile(QStringLiteral("Spectra"), QStringLiteral("one.QM1"),
                                  BuildMeasurementFile(SpectraFile(CollectorFamily::K8, 1)));
    ownMessageBoxes = true;
    auto w = OpenCard();
    ASSERT_EQ(w->ListView1->topLevelItemCount(), 1);
    Row(*w, 0);
    // Removed after the window has listed it, so the row is there but the deletion has to fail.
    ASSERT_TRUE(QFile::remove(file)); // the card changed meanwhile
    AnsweredMessageBoxes boxes(QMessageBox::Yes);
    // A real mouse press and release on the button, where most tests call click().
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].Text, QStringLiteral("Do you really want to delete this file?"));
    EXPECT_EQ(boxes.shown[0].Icon, QMessageBox::Question);
    EXPECT_EQ(boxes.shown[0].Buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(boxes.shown[0].Default, QMessageBox::Yes);
    EXPECT_EQ(boxes.shown[1].Text, QStringLiteral("Error during deletion\r\nCheck connection and try again!"));
    EXPECT_EQ(boxes.shown[1].Icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.shown[1].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(boxes.shown[1].Default, QMessageBox::Ok);
    for (const AnsweredMessageBoxes::Shown &box : boxes.shown)
        EXPECT_EQ(box.Owner, w.get());
    // The row goes although the deletion failed, since the file is no longer on the card.
    EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
}

// Closes the window twice, without and with a transfer, to part what depends on a stored
// measurement: the report is printed both times, the alarm steps run after the transfer alone.
TEST_F(K8Windows, ClosingRunsTheReportAndTheAlarmProtocolAndKeepsThePlace)
{
    AddCard(QStringLiteral("VADIZO8"));
    CardFile(QStringLiteral("Spectra"), QStringLiteral("a.QM1"), BuildMeasurementFile(SpectraFile(CollectorFamily::K8, 1)));
    {
        auto w = OpenCard();
        w->ckAutoReport->setChecked(true);
        w->close();
        EXPECT_EQ(reports.calls.size(), 1);
        EXPECT_TRUE(protocol.isEmpty()); // nothing transferred
    }
    // Cleared so that the count below belongs to the second window.
    reports.calls.clear();
    auto w = OpenCard();
    w->ckAutoReport->setChecked(true);
    w->Check1->setChecked(true);
    Row(*w, 0);
    Select(*w, QStringLiteral("D%1").arg(direction));
    w->cmdTransfer->click();
    w->move(80, 60);
    w->close();
    ASSERT_EQ(reports.calls.size(), 1);
    // TransferDate is read after close(), which works because the window is not deleted on
    // closing. The text begins with alarm kind 0, the date, and the row count.
    EXPECT_TRUE(reports.calls[0].startsWith(QStringLiteral("0 %1 5").arg(w->TransferDate, 0, 'f', 8)));
    EXPECT_EQ(protocol, QStringList({QStringLiteral("update"), QStringLiteral("store"), QStringLiteral("band")}));
    // Positions are stored at 15 units to the pixel: 80 becomes 1200 and 60 becomes 900.
    EXPECT_DOUBLE_EQ(UserSettings::Instance().Get(UserKey::K8CardWindowLeft), 80 * 15);
    EXPECT_DOUBLE_EQ(UserSettings::Instance().Get(UserKey::K8CardWindowTop), 60 * 15);
}

// Files picked from disk belong to the user, so this window may store them but has to leave them
// in place.
TEST_F(K8Windows, TheFilesWindowListsPickedLowerCaseNamesAndTransfersWithoutDeleting)
{
    const QString folder = TestScratchFolder(QStringLiteral("picked"));
    const QString a = WriteGeneratedFile(folder, QStringLiteral("a.qm1"), BuildMeasurementFile(SpectraFile(CollectorFamily::K8, 1)));
    GeneratedFile bSpec = SpectraFile(CollectorFamily::K9, 2);
    // Although b.qm1 is the later file, a.qm1 is expected in the first row, unlike in the card
    // test, where the later file comes first.
    bSpec.Seconds += 60;
    const QString b = WriteGeneratedFile(folder, QStringLiteral("b.qm1"), BuildMeasurementFile(bSpec));
    // An envelope file among the spectra. The list shows three rows, one for a.qm1 and two for
    // b.qm1, so this one is left out.
    const QString c = WriteGeneratedFile(folder, QStringLiteral("c.qm2"), BuildMeasurementFile(EnvelopeFile(CollectorFamily::K8, 1)));
    PickingDialogs dialogs;
    dialogs.Files = {a, b, c};

    frmVADIZO8measFromFile w;
    // The window is a local object here; deletion on close would free memory that was not
    // allocated with new.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    Prepare(w);
    // Answers the file dialog with the prepared names and records the request, so that title and
    // flags can be checked.
    w.Dialogs = &dialogs;
    w.Load();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Measurements Transfer"));
    EXPECT_FALSE(w.cmdFileInfo->isEnabled());
    w.cmdAdd->click();
    ASSERT_EQ(dialogs.Requests.size(), 1);
    EXPECT_EQ(dialogs.Requests[0].Title, QStringLiteral("Select one or more K8 Spectrum files (max.4000)"));
    EXPECT_TRUE(dialogs.Requests[0].Flags & 0x200); // several files allowed
    ASSERT_EQ(w.ListView1->topLevelItemCount(), 3);
    EXPECT_EQ(w.ListView1->topLevelItem(0)->text(0), QStringLiteral("A"));
    EXPECT_EQ(w.ItemOf(w.ListView1->topLevelItem(1)).KindCode, QStringLiteral("M1"));
    EXPECT_EQ(w.ItemOf(w.ListView1->topLevelItem(0)).Path, a);
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::K8MeasurementFolder), QDir(folder).absolutePath());

    Row(w, 0);
    Select(w, QStringLiteral("D%1").arg(direction));
    ASSERT_TRUE(w.cmdTransfer->isEnabled());
    w.cmdTransfer->click();
    EXPECT_TRUE(QFile::exists(a));
    EXPECT_EQ(w.ItemOf(w.ListView1->topLevelItem(0)).SmallIcon, 4); // marked as stored
    // After a stored row the next one becomes current, so a user can go down the list without
    // choosing each row.
    EXPECT_EQ(w.ListView1->currentItem(), w.ListView1->topLevelItem(1));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data")), 1);

    // A kind change empties the list; a cancelled pick too.
    ChooseKind(w, 1);
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 0);
    // An empty answer from the dialog stands for a cancelled pick.
    dialogs.Files.clear();
    w.cmdAdd->click();
    EXPECT_TRUE(w.StatusText->text().endsWith(QStringLiteral("(None)")));
    w.close();
}

// Shows a sound file, changes its note, and then shows a damaged one in the same shared window, so
// nothing of the first file may remain.
TEST_F(K8Windows, TheInformationWindowShowsAFileSavesItsNoteAndShowsADamagedFile)
{
    const QString folder = TestScratchFolder(QStringLiteral("info"));
    const QString good = WriteGeneratedFile(folder, QStringLiteral("g.QM1"), BuildMeasurementFile(SpectraFile(CollectorFamily::K8, 1, 1600)));
    const QString bad = WriteGeneratedFile(folder, QStringLiteral("b.QM1"),
                                           Damaged(BuildMeasurementFile(SpectraFile(CollectorFamily::K8, 1)),
                                                   FileDamage::WrongCheckValue));
    frmK8MeasurementInfo *info = frmK8MeasurementInfo::Instance();
    // The check also fills CurrentFileHeader, from which the window takes its values. It therefore
    // has to run before RefreshData, and its result code has to be put in FileMark.
    CurrentFileHeader.FileMark = CheckMeasurementFile(good).Code;
    info->setFilename(good);
    info->setFileType(1);
    info->RefreshData();
    EXPECT_EQ(info->Label5->text(), QStringLiteral("Channels Nos: 1"));
    EXPECT_EQ(info->Label7->text(), QStringLiteral("Spectrum lines: 1600"));
    EXPECT_EQ(info->Label10->text(), QStringLiteral("Time signal: YES"));
    EXPECT_EQ(info->Label6->text(), QStringLiteral("Measurement unit: mm/s RMS"));
    EXPECT_EQ(info->Text1->toPlainText(), QStringLiteral("Pump bearing"));
    EXPECT_TRUE(info->NoteEditable());
    EXPECT_TRUE(info->lblError->text().isEmpty());

    info->Text1->setPlainText(QStringLiteral("Bearing replaced"));
    EXPECT_TRUE(info->cmdSave->isEnabled());
    info->cmdSave->click();
    EXPECT_FALSE(info->cmdSave->isEnabled());
    // Code 0 shows that the file still passes its check after the note was rewritten. The same
    // call reloads the header, so the next line reads the note from disk and not from the window.
    ASSERT_EQ(CheckMeasurementFile(good).Code, 0);
    EXPECT_EQ(NoteArrayToText(CurrentFileHeader.NoteCodes), QStringLiteral("Bearing replaced"));

    CurrentFileHeader.FileMark = CheckMeasurementFile(bad).Code;
    // The file type is not set again; the shared window keeps the 1 given for the first file.
    info->setFilename(bad);
    info->RefreshData();
    EXPECT_EQ(info->lblError->text(),
              QStringLiteral("Bad CRC - file corrupted.\nSeems to not be a K9 measurement file!"));
    EXPECT_FALSE(info->NoteEditable());
    EXPECT_TRUE(info->Text1->toPlainText().isEmpty());
    // Save is left enabled by the emptied note, but writes nothing.
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // Called directly, so the handler runs whatever state the button is in. The comparison of the
    // bytes before and after shows that a damaged file is left untouched.
    info->cmdSave_Click();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_FALSE(info->cmdSave->isEnabled());
}

// A spectra file of the K8 with `note`, written into the scratch folder
// `folder` and shown in the information window as its openers show it.
QString K8windowsNoteFile(const QString &folder, const QString &note)
{
    // A new file replaces the former n.QM1 of that folder, and the caller gets its path to read
    // the saved bytes. The order of check, file name, type and refresh is the one the window
    // needs.
    GeneratedFile generated = SpectraFile(CollectorFamily::K8, 1, 64);
    generated.Note = note;
    const QString path =
        WriteGeneratedFile(TestScratchFolder(folder), QStringLiteral("n.QM1"), BuildMeasurementFile(generated));
    frmK8MeasurementInfo *info = frmK8MeasurementInfo::Instance();
    CurrentFileHeader.FileMark = CheckMeasurementFile(path).Code;
    info->setFilename(path);
    info->setFileType(1);
    info->RefreshData();
    return path;
}

// Each line break of a note keeps its own characters: CR LF is two
// characters of the note, a lone LF or CR one; counted, and saved as they
// stand (bytes 16 on), so the database's reading of the note turns a CR into
// a blank and leaves a LF out.
TEST_F(K8Windows, TheInformationWindowKeepsEachLineBreakOfTheNoteAsItStands)
{
    // One kind of line break with what it should give in the window, in the file and in the
    // database.
    struct Case
    {
        const char *name;
        QString note;
        // The counter's text before and after typing "x". With CR LF the note "ab", break, "c" has
        // 2 + 2 + 1 = 5 characters, then 6.
        const char *shownCount, *typedCount;
        QByteArray saved; // bytes 16 on after "x" is typed at the end
        QString stored;   // the note as the database reads it
    };
    // The bytes hold two per character, low byte first, and a closing zero pair: 6 characters give
    // 6 * 2 + 2 = 14, and 5 give 12. The length is passed because a literal would otherwise end at
    // its first zero byte.
    const Case cases[] = {
        {"CR LF", QStringLiteral("ab\r\nc"), "Notes: 5", "Notes: 6", QByteArray("a\0b\0\r\0\n\0c\0x\0\0\0", 14),
         QStringLiteral("ab cx")},
        {"LF", QStringLiteral("ab\nc"), "Notes: 4", "Notes: 5", QByteArray("a\0b\0\n\0c\0x\0\0\0", 12),
         QStringLiteral("abcx")},
        {"CR", QStringLiteral("ab\rc"), "Notes: 4", "Notes: 5", QByteArray("a\0b\0\r\0c\0x\0\0\0", 12),
         QStringLiteral("ab cx")},
    };
    for (const Case &c : cases) {
        // Names the case in a failure, since the three share the same checks.
        SCOPED_TRACE(c.name);
        const QString path = K8windowsNoteFile(QStringLiteral("breaks"), c.note);
        frmK8MeasurementInfo *info = frmK8MeasurementInfo::Instance();
        ASSERT_TRUE(info->NoteEditable());
        // The box shows the break as one.
        EXPECT_EQ(info->Text1->document()->blockCount(), 2);
        EXPECT_EQ(info->Label4->text(), QLatin1String(c.shownCount));

        // Typed through the keyboard at the end of the text, because setPlainText would replace
        // the whole note and with it the breaks under test.
        info->Text1->setFocus();
        info->Text1->moveCursor(QTextCursor::End);
        QTest::keyClicks(info->Text1, QStringLiteral("x"));
        EXPECT_EQ(info->Label4->text(), QLatin1String(c.typedCount));
        info->cmdSave->click();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Compares the raw bytes first; the check after it reloads the header, from which the
        // database's form of the note is made.
        EXPECT_EQ(bytes.mid(16, c.saved.size()), c.saved);
        ASSERT_EQ(CheckMeasurementFile(path).Code, 0);
        EXPECT_EQ(NoteArrayToText(CurrentFileHeader.NoteCodes), c.stored);
    }
}

// A break typed into the note is CR LF; the breaks before and after it keep
// their own characters.
TEST_F(K8Windows, ABreakTypedIntoTheNoteIsCarriageReturnAndLineFeed)
{
    // Six characters: a, LF, b, c, CR, d. One lone LF and one lone CR stand on either side of the
    // place where the new break is typed.
    const QString path = K8windowsNoteFile(QStringLiteral("typedbreak"), QStringLiteral("a\nbc\rd"));
    frmK8MeasurementInfo *info = frmK8MeasurementInfo::Instance();
    ASSERT_TRUE(info->NoteEditable());
    info->Text1->setFocus();
    QTextCursor cursor = info->Text1->textCursor();
    // The editor counts a break as one position: a is 0, the break 1, b 2, so 3 lies before c.
    cursor.setPosition(3); // between "b" and "c"
    info->Text1->setTextCursor(cursor);
    QTest::keyClick(info->Text1, Qt::Key_Return);
    // Six characters plus the two of the typed CR LF.
    EXPECT_EQ(info->Label4->text(), QStringLiteral("Notes: 8"));
    info->cmdSave->click();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Eight characters of two bytes and the closing zero pair make 18 bytes. LF and CR stand
    // unchanged around the new CR LF.
    EXPECT_EQ(file.readAll().mid(16, 18), QByteArray("a\0\n\0b\0\r\0\n\0c\0\r\0d\0\0\0", 18));
}

} // namespace

namespace {

// Picks two files more than the window takes. The surplus has to be named in one message and not
// dropped silently.
TEST_F(K8Windows, APickBeyondTheLimitListsTheFirstFilesAndNamesTheOthers)
{
    const QString folder = TestScratchFolder(QStringLiteral("many"));
    // One channel with 8 lines keeps thousands of files small, and one channel means one row per
    // file, so rows and files can be compared directly.
    const QByteArray bytes = BuildMeasurementFile(SpectraFile(CollectorFamily::K8, 1, 8, 0));
    PickingDialogs dialogs;
    for (int i = 0; i < frmVADIZO8measFromFile::MaximumPickedFiles + 2; ++i)
        dialogs.Files << WriteGeneratedFile(folder, QStringLiteral("f%1.QM1").arg(i, 5, 10, QLatin1Char('0')), bytes);
    frmVADIZO8measFromFile w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    Prepare(w);
    w.Dialogs = &dialogs;
    w.Load();
    w.cmdAdd->click();
    EXPECT_EQ(w.PickedFiles.size(), frmVADIZO8measFromFile::MaximumPickedFiles);
    EXPECT_EQ(w.ListView1->topLevelItemCount(), frmVADIZO8measFromFile::MaximumPickedFiles);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("2 files were left out: f04000.QM1, f04001.QM1")))
        << messages[0].toStdString();
    w.close();
}

} // namespace

namespace {

// The main window as the card window's picture reaches it.
class K8AboutOpener : public QuietWindowOpener
{
public:
    // Counts the calls instead of opening a window, so the test can tell one click from none or
    // from two.
    void ShowAbout() override { ++aboutShown; }
    int aboutShown = 0;
};

TEST_F(K8Windows, TheCollectorPictureShowsTheAboutWindow)
{
    AddCard(QStringLiteral("VADIZO8"));
    K8AboutOpener opener;
    // The opener is set for the whole program and points to a local object of this test.
    SetWindowOpener(&opener);
    const auto w = OpenCard();
    w->Image1->click();
    EXPECT_EQ(opener.aboutShown, 1);
    // Taken back before the local opener ends, so that no later call reaches a destroyed object.
    SetWindowOpener(nullptr);
    w->close();
}

} // namespace
