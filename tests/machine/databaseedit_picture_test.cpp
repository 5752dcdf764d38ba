/*
 * Drives the picture and description buttons of the database editor form for one machine, using
 * real files on disk and the test database. SetUp stores a picture in the machine row before the
 * form opens, and the tests then steer the handlers through chosen, the path handed back as the
 * picked file, and answers, the replies to questions. The outcome is compared on two sides: what
 * the form shows and what Stored reads from the MachPicture column.
 */
#include "databaseedit_fixture.h"

#include "common/capabilities.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Keeps the arguments of its calls instead of opening a window, so a test can compare which
// machine id the form passed on.
class RecordingDescriptions : public DescriptionEditor
{
public:
    void ShowMachineDescription(qint32 machineId) override { machines << machineId; }
    void ShowTemplateDescription(const QString &path, qint32 machineId) override
    {
        templates << qMakePair(path, machineId);
    }
    QList<qint32> machines;
    QList<QPair<QString, qint32>> templates;
};

// A machine with a stored picture and a point; a picture file and a file that
// is no picture in the test's folder.
class DatabaseEditPictureTest : public DatabaseEditTest
{
protected:
    void SetUp() override
    {
        DatabaseEditTest::SetUp();
        plant = Plant(QStringLiteral("Plant"));
        machine = Machine(plant, QStringLiteral("Fan"));
        point = Point(machine, QStringLiteral("Bearing"));
        const QString folder = TestScratchFolder(QStringLiteral("pictures"));
        // The picture goes through a PNG file because the tests compare encoded file bytes, not
        // pixels. These same bytes go into the database.
        QImage stored(40, 20, QImage::Format_RGB32);
        stored.fill(Qt::red);
        storedFile = folder + QStringLiteral("/stored.png");
        ASSERT_TRUE(stored.save(storedFile));
        QFile f(storedFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        storedBytes = f.readAll();
        ASSERT_TRUE(db.Update(QStringLiteral("Machine"), {{QStringLiteral("MachPicture"), storedBytes}},
                              QStringLiteral("MachineID = ?"), {machine}));
        QImage portrait(30, 60, QImage::Format_RGB32);
        portrait.fill(Qt::blue);
        pictureFile = folder + QStringLiteral("/portrait.bmp");
        ASSERT_TRUE(portrait.save(pictureFile));
        // The name ends in .jpg but the content is text, so a refusal has to come from reading the
        // file and not from its extension.
        notAPicture = folder + QStringLiteral("/notes.jpg");
        QFile t(notAPicture);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("this is text, not a picture");
    }
    // Runs even when a failed ASSERT leaves a test early, so a service registered there does not
    // stay registered for the next test.
    void TearDown() override { ProvideService<DescriptionEditor>(nullptr); }

    frmDatabaseEdit &Opened()
    {
        frmDatabaseEdit &e = Editor();
        // The handler captures this and reads chosen when it is called, so a test can change the
        // reply between clicks. An empty chosen acts as a cancelled dialog.
        e.AskPictureFile = [this](const QString &title, const QString &filter) {
            titles << title;
            filters << filter;
            return chosen;
        };
        EXPECT_TRUE(e.SelectNode(QStringLiteral("I%1").arg(plant)));
        EXPECT_TRUE(e.SelectNode(QStringLiteral("M%1").arg(machine)));
        return e;
    }
    // Reads the column straight from the database, so it shows what was really saved whatever the
    // form displays. A NULL column comes back as an empty array.
    QByteArray Stored()
    {
        return Value(QStringLiteral("SELECT MachPicture FROM Machine WHERE MachineID = ?"), {machine}).toByteArray();
    }

    qint32 plant = 0, machine = 0, point = 0;
    QString storedFile, pictureFile, notAPicture, chosen;
    QByteArray storedBytes;
    QStringList filters;
};

TEST_F(DatabaseEditPictureTest, BrowseStoresTheFileBytesAndRefusesAFileThatIsNoPicture)
{
    frmDatabaseEdit &e = Opened();
    EXPECT_EQ(e.PictureSize(), storedBytes.size());
    EXPECT_TRUE(e.cmdBrowse->isEnabled());
    // Cancelled: nothing changes.
    e.cmdBrowse_Click();
    // chosen has not been set yet, so this click got an empty path.
    EXPECT_EQ(Stored(), storedBytes);
    EXPECT_TRUE(titles.last().startsWith(QLatin1String("Fan ")));
    EXPECT_TRUE(filters.last().startsWith(QLatin1String("(*.bmp,*.jpg,*.gif,*.wmf,*.rle,*.cur,*.ico)|")));
    // A file that is no picture: the message names it and the stored picture stays.
    chosen = notAPicture;
    e.cmdBrowse_Click();
    EXPECT_EQ(Stored(), storedBytes);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.last().contains(QLatin1String("notes.jpg"))) << messages.last().toStdString();
    EXPECT_EQ(e.PictureSize(), storedBytes.size());
    // A picture: its bytes are stored whole and shown, fitted to the frame's shorter side.
    chosen = pictureFile;
    e.cmdBrowse_Click();
    QFile f(pictureFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(Stored(), bytes);
    EXPECT_EQ(e.Text3->text(), QString::number(bytes.size()) + QStringLiteral(" bytes"));
    // ShownPicture keeps the picture's own 30 by 60 pixels; fitting it to the frame concerns only
    // Image1.
    EXPECT_EQ(e.ShownPicture().size(), QSize(30, 60));
    e.RePaint_Image1();
    const QSize frame = e.picBear->size();
    // The shorter side of the frame decides: in a frame 200 wide and 100 high the image must be
    // 100 high, and in one 100 wide and 200 high it must be 100 wide.
    if (frame.width() >= frame.height())
        EXPECT_EQ(e.Image1->height(), frame.height());
    else
        EXPECT_EQ(e.Image1->width(), frame.width());
}

TEST_F(DatabaseEditPictureTest, DeletingThePictureAsksFirstAndDisablesTheDeleteTool)
{
    frmDatabaseEdit &e = Opened();
    EXPECT_TRUE(e.PicturePopupToolStates().value(QStringLiteral("butMPDelete")));
    QString band;
    e.ShowPopupBand = [&](const QString &name, const QHash<QString, bool> &, const QPoint &) { band = name; };
    e.ShowPictureMenu(Qt::LeftButton, QPoint());
    EXPECT_TRUE(band.isEmpty());
    e.ShowPictureMenu(Qt::RightButton, QPoint());
    EXPECT_EQ(band, QStringLiteral("popMachPicture"));

    // The replies are used in order: the first click gets No and must leave the bytes alone, the
    // second gets Yes and clears them.
    answers = {false, true};
    e.cmdDeletePicture_Click();
    EXPECT_EQ(Stored(), storedBytes);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.last().endsWith(QLatin1String(" Fan?")));
    e.cmdDeletePicture_Click();
    EXPECT_TRUE(Stored().isEmpty());
    EXPECT_EQ(e.Text3->text(), QStringLiteral("0 bytes"));
    EXPECT_FALSE(e.Image1->isVisible());
    EXPECT_FALSE(e.PicturePopupToolStates().value(QStringLiteral("butMPDelete")));
}

TEST_F(DatabaseEditPictureTest, DescriptionOpensForTheMachineOfTheSelectedNode)
{
    RecordingDescriptions descriptions;
    ProvideService<DescriptionEditor>(&descriptions);
    frmDatabaseEdit &e = Opened();
    EXPECT_TRUE(e.cmdDescription->isEnabled());
    ASSERT_TRUE(e.SelectNode(QStringLiteral("S%1").arg(point)));
    e.cmdDescription_Click();
    // A point is selected here, yet the id passed on must be that of the machine above it.
    EXPECT_EQ(descriptions.machines, QList<qint32>{machine});
    ProvideService<DescriptionEditor>(nullptr);
    // The button is checked after a new selection, made once the service has been withdrawn.
    ASSERT_TRUE(e.SelectNode(QStringLiteral("M%1").arg(machine)));
    EXPECT_FALSE(e.cmdDescription->isEnabled());
}

} // namespace
