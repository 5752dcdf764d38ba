// The spreadsheet writer: sheet names, cell addresses, fonts and pictures,
// read back from the file with unzip.

#include "common/exportfolder.h"
#include "common/workbook.h"
#include "testfolder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// With -p, unzip writes the bare content of the member to standard output. If the member is
// missing or unzip can't be started, the result is empty and a contains() check on it fails.
QString Unzipped(const QString &xlsx, const QString &member)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, member});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// With dpi left at 0 the resolution is not set here, and the image keeps what QImage gives it.
QByteArray Png(int width = 40, int height = 30, double dpi = 0)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    if (dpi > 0) {
        // Resolution is held in whole pixels per metre, so it is rounded: 192 / 0.0254 = 7559.06
        // becomes 7559, which reads back as 191.9986 dpi. That is why the check of PngSize allows
        // 0.1.
        image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A picture anchor of a drawing: the cell ("K2") and the extent (EMU).
struct Anchor
{
    // In sheet notation, counted from 1, although the drawing counts rows and columns from 0.
    QString cell;
    QSize extent;
};

// Finds only anchors of exactly this shape: one cell, zero offsets, then the extent. An anchor
// written otherwise is left out of the result, so the caller's count of anchors also checks their
// form.
std::vector<Anchor> Anchors(const QString &drawing)
{
    // Static, so the pattern is built once.
    static const QRegularExpression anchor(QStringLiteral(
        "<xdr:oneCellAnchor><xdr:from><xdr:col>(\\d+)</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>(\\d+)</xdr:row>"
        "<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext cx=\"(\\d+)\" cy=\"(\\d+)\"/><xdr:pic>"));
    std::vector<Anchor> found;
    for (auto it = anchor.globalMatch(drawing); it.hasNext();) {
        const auto m = it.next();
        QString column;
        // Column letters have no zero digit, hence the c - 1 in both places. Column 27 starts as c
        // = 28: 27 % 26 = 1 gives B, c becomes 27 / 26 = 1, which gives A in front: AB. Column 10
        // gives K in one step.
        for (int c = m.captured(1).toInt() + 1; c > 0; c = (c - 1) / 26)
            column.prepend(QLatin1Char(char('A' + (c - 1) % 26)));
        found.push_back({column + QString::number(m.captured(2).toInt() + 1),
                         QSize(m.captured(3).toInt(), m.captured(4).toInt())});
    }
    return found;
}

} // namespace

TEST(Workbook, CellAddresses)
{
    // Rows and columns come back counted from 0: d10 is row 9, column 3, and AB11 is row 10,
    // column 1 * 26 + 2 - 1 = 27. XFE is one past XFD, the last column an xlsx sheet has.
    const struct
    {
        const char *cell;
        bool ok;
        quint32 row;
        quint16 column;
    } cases[] = {{"A1", true, 0, 0},   {"d10", true, 9, 3}, {"AB11", true, 10, 27}, {"A0", false, 0, 0},
                 {"1A", false, 0, 0},  {"", false, 0, 0},   {"A1:B2", false, 0, 0}, {"XFE1", false, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cell);
        // 99 is no expected result, so a ParseCell that returns true without filling these in is
        // caught.
        quint32 row = 99;
        quint16 column = 99;
        EXPECT_EQ(Workbook::ParseCell(QString::fromLatin1(c.cell), row, column), c.ok);
        // On refusal the two outputs are left unchecked; callers get no promise about them here.
        if (c.ok) {
            EXPECT_EQ(row, c.row);
            EXPECT_EQ(column, c.column);
        }
    }
}

TEST(Workbook, SheetNamesAreMadeValidAndUnique)
{
    const QString path = TestScratchFolder(QStringLiteral("xlsx")) + QStringLiteral("/names.xlsx");
    Workbook book(path);
    ASSERT_TRUE(book.IsOpen()) << book.Error().toStdString();
    // Order matters, as each name must differ from those added before it. "spectrum #12" clashes
    // with "Spectrum #12" although the case differs, and since (2) is taken it gets (3). Names
    // hold at most 31 characters, suffix included: the second row of x is cut to 27 so that " (2)"
    // brings it to 31.
    const struct
    {
        QString wanted, got;
    } cases[] = {
        {QStringLiteral("Spectrum #12"), QStringLiteral("Spectrum #12")},
        {QStringLiteral("Spectrum #12"), QStringLiteral("Spectrum #12 (2)")},
        {QStringLiteral("spectrum #12"), QStringLiteral("spectrum #12 (3)")},
        {QStringLiteral("a/b:c[d]*?"), QStringLiteral("a_b_c_d___")},
        {QStringLiteral("   "), QStringLiteral("Sheet")},
        {QStringLiteral("'quoted'"), QStringLiteral("_quoted_")},
        {QString(40, QLatin1Char('x')), QString(31, QLatin1Char('x'))},
        {QString(40, QLatin1Char('x')), QString(27, QLatin1Char('x')) + QStringLiteral(" (2)")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.wanted.toStdString());
        const int sheet = book.AddSheet(c.wanted);
        // A negative number means the sheet was not added, and SheetName needs a valid one.
        ASSERT_GE(sheet, 0);
        EXPECT_EQ(book.SheetName(sheet), c.got);
    }
    // Has to come before unzip: the file is at its path only after Close.
    ASSERT_TRUE(book.Close());
    const QString workbook = Unzipped(path, QStringLiteral("xl/workbook.xml"));
    // The quotes in the sought text make the match exact; without them "Spectrum #12" would also
    // be found inside "Spectrum #12 (2)".
    for (const auto &c : cases)
        EXPECT_TRUE(workbook.contains(QStringLiteral("name=\"%1\"").arg(c.got.toHtmlEscaped()))) << c.got.toStdString();
}

TEST(Workbook, CellsFontsAndAPictureAnchoredAtItsCell)
{
    const QString path = TestScratchFolder(QStringLiteral("xlsx")) + QStringLiteral("/cells.xlsx");
    {
        Workbook book(path);
        const int sheet = book.AddSheet(QStringLiteral("Data"));
        EXPECT_TRUE(book.WriteText(sheet, QStringLiteral("A1"), QStringLiteral("Plant\\Machine"), WorkbookFont{true, 12, {}}));
        EXPECT_TRUE(book.WriteNumber(sheet, QStringLiteral("B11"), 0.25));
        // This overload takes row and column counted from 0, so 11, 0 is the cell A12 looked for
        // below.
        EXPECT_TRUE(book.WriteNumber(sheet, 11, 0, 1.5));
        // The refused calls here, for a malformed cell, an unknown sheet and an empty picture,
        // must not spoil the workbook: Close still has to succeed.
        EXPECT_FALSE(book.WriteNumber(sheet, QStringLiteral("11B"), 1));
        EXPECT_FALSE(book.WriteText(7, QStringLiteral("A1"), QStringLiteral("no such sheet")));
        EXPECT_TRUE(book.InsertPng(sheet, QStringLiteral("D10"), Png()));
        EXPECT_FALSE(book.InsertPng(sheet, QStringLiteral("D10"), QByteArray()));
        // Nothing at the path until the workbook is closed.
        EXPECT_FALSE(QFile::exists(path));
        QString why;
        // An ASSERT, since the checks below read the finished file.
        ASSERT_TRUE(book.Close(&why)) << why.toStdString();
    }
    const QString sheet = Unzipped(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"B11\"><v>0.25</v></c>")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"A12\"><v>1.5</v></c>")));
    // Texts are kept in a table shared by the sheets, not in the sheet itself, so they are sought
    // in another member than the numbers.
    EXPECT_TRUE(Unzipped(path, QStringLiteral("xl/sharedStrings.xml")).contains(QStringLiteral("Plant\\Machine")));
    EXPECT_TRUE(Unzipped(path, QStringLiteral("xl/styles.xml")).contains(QStringLiteral("<b/><sz val=\"12\"/>")));
    // D10 counted from 0 is column 3, row 9.
    EXPECT_TRUE(Unzipped(path, QStringLiteral("xl/drawings/drawing1.xml"))
                    .contains(QStringLiteral("<xdr:from><xdr:col>3</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>9</xdr:row>")));
    // The scratch and temporary files are gone.
    EXPECT_EQ(QDir(TestScratchFolder(QStringLiteral("xlsx"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("cells.xlsx")});
}

// Two sheets in one book: the first sets every page field used here, the second only two, which
// shows that unset fields leave no trace and that settings don't leak from sheet to sheet.
TEST(Workbook, FontColoursNumberFormatsAndThePrintedPage)
{
    const QString path = TestScratchFolder(QStringLiteral("xlsx")) + QStringLiteral("/page.xlsx");
    {
        Workbook book(path);
        // Sheets are numbered in the order they are added, so this one is read back as sheet1.xml
        // and the next as sheet2.xml.
        const int sheet = book.AddSheet(QStringLiteral("Fan"));
        const int plain = book.AddSheet(QStringLiteral("Pump"));
        // The font's colour 5 must come out as the ARGB value FF0000FF, opaque blue.
        EXPECT_TRUE(book.WriteText(sheet, QStringLiteral("F1"), QStringLiteral("ALL TREND REPORT"),
                                   WorkbookFont{true, 14, QStringLiteral("Tahoma"), 5}));
        // The format changes how the number is shown; it is looked for in the styles, not in the
        // cell.
        EXPECT_TRUE(book.WriteNumber(sheet, QStringLiteral("C11"), 1.005, QStringLiteral("0.00")));
        WorkbookPage page;
        page.Landscape = true;
        page.LeftMargin = 0.3;
        page.RightMargin = 0.2;
        page.TopMargin = page.BottomMargin = page.HeaderMargin = 0.3;
        page.FooterMargin = 0.2;
        // &P and &N are the page number and page count codes. In the file the text gets &C in
        // front for the centre part, and every ampersand is escaped, giving &amp;CPage &amp;P of
        // &amp;N.
        page.CenterFooter = QStringLiteral("Page &P of &N");
        page.PaperSize = 9;
        page.PrintScale = 69;
        EXPECT_TRUE(book.SetPage(sheet, page));
        WorkbookPage turned;
        turned.Landscape = true;
        turned.PrintScale = 69;
        EXPECT_TRUE(book.SetPage(plain, turned));
        // No sheet has the number 9; the call must be refused without harm to the others.
        EXPECT_FALSE(book.SetPage(9, page));
        ASSERT_TRUE(book.Close());
    }
    const QString styles = Unzipped(path, QStringLiteral("xl/styles.xml"));
    EXPECT_TRUE(styles.contains(QStringLiteral("<b/><sz val=\"14\"/><color rgb=\"FF0000FF\"/><name val=\"Tahoma\"/>")))
        << styles.toStdString();
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"0.00\""))) << styles.toStdString();
    const QString sheet = Unzipped(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.contains(QStringLiteral(
        "<pageMargins left=\"0.3\" right=\"0.2\" top=\"0.3\" bottom=\"0.3\" header=\"0.3\" footer=\"0.2\"/>")))
        << sheet.toStdString();
    // The pattern stops before the closing bracket, so further attributes may follow.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<pageSetup paperSize=\"9\" scale=\"69\" orientation=\"landscape\"")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<oddFooter>&amp;CPage &amp;P of &amp;N</oddFooter>")));
    const QString second = Unzipped(path, QStringLiteral("xl/worksheets/sheet2.xml"));
    // Scale directly after the element name proves that no paperSize was written for a page that
    // didn't set one.
    EXPECT_TRUE(second.contains(QStringLiteral("<pageSetup scale=\"69\" orientation=\"landscape\"")))
        << second.toStdString();
    EXPECT_FALSE(second.contains(QStringLiteral("oddFooter")));
}

// A picture is shown at the size asked for (pixels at 96 dpi) whatever
// resolution it was drawn at, or one pixel to a pixel; many pictures are
// spooled to files, not held open or in memory.
TEST(Workbook, PicturesAreShownAtTheSizeAskedFor)
{
    const QString path = TestScratchFolder(QStringLiteral("xlsx")) + QStringLiteral("/pictures.xlsx");
    {
        Workbook book(path);
        const int sheet = book.AddSheet(QStringLiteral("Pictures"));
        // Drawn at 80 x 60 but asked for at 40 x 30: the asked size wins.
        EXPECT_TRUE(book.InsertPng(sheet, QStringLiteral("A1"), Png(80, 60, 192), QSize(40, 30)));
        // With no size given, one pixel is shown as one pixel: 80 x 60, not the 40 x 30 that 192
        // dpi would suggest.
        EXPECT_TRUE(book.InsertPng(sheet, QStringLiteral("A20"), Png(80, 60, 192)));
        EXPECT_TRUE(book.InsertPng(sheet, QStringLiteral("A40"), Png(50, 20, 72), QSize(100, 40)));
        EXPECT_FALSE(book.InsertPng(sheet, QStringLiteral("A60"), QByteArray("not a picture")));
        // More pictures than the process may hold files open.
        rlimit limit{};
        ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
        // Kept to put the limit back afterwards, as it applies to the whole process.
        const rlimit before = limit;
        // Lowers the soft limit alone, and never raises it. The hard limit stays, so the old value
        // can be restored without special rights.
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 256);
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
        bool inserted = true;
        // 400 pictures against at most 256 open files: an insert that kept a file open for each
        // would fail on the way. The first refusal ends the loop.
        for (int i = 0; i < 400 && inserted; ++i)
            inserted = book.InsertPng(sheet, QStringLiteral("K%1").arg(i + 1), Png(8, 8 + i % 7));
        QString why;
        // Closed while the limit is still low, so putting the pictures into the workbook must also
        // get by with few open files.
        const bool closed = book.Close(&why);
        // Restored before the checks, because a failing ASSERT leaves the test at once.
        setrlimit(RLIMIT_NOFILE, &before);
        EXPECT_TRUE(inserted) << book.Error().toStdString();
        ASSERT_TRUE(closed) << why.toStdString();
    }
    const QString drawing = Unzipped(path, QStringLiteral("xl/drawings/drawing1.xml"));
    // An inch is 914400 EMU, and 914400 / 96 = 9525.
    constexpr int emu = 9525; // per pixel at 96 dpi
    // Looks at the size inside the picture itself (a:ext); the extent of its anchor (xdr:ext) is
    // checked further down. 40 x 30 pixels are 381000 x 285750.
    for (const QSize &shown : {QSize(40, 30), QSize(80, 60), QSize(100, 40)}) {
        SCOPED_TRACE(shown.width());
        EXPECT_TRUE(drawing.contains(
            QStringLiteral("<a:ext cx=\"%1\" cy=\"%2\"/>").arg(shown.width() * emu).arg(shown.height() * emu)));
    }
    // Each picture is anchored at its cell with its own extent, so no reader
    // stretches it over cells whose width depends on its fonts.
    const std::vector<Anchor> anchors = Anchors(drawing);
    // Three sized pictures and 400 in column K; the refused one at A60 must leave no anchor.
    ASSERT_EQ(anchors.size(), 403u);
    EXPECT_FALSE(drawing.contains(QStringLiteral("twoCellAnchor")));
    EXPECT_FALSE(drawing.contains(QStringLiteral("<xdr:to>")));
    // The last height follows the loop above: K400 was inserted at i = 399, and 399 % 7 = 0, so it
    // is 8 pixels high like K1.
    const struct
    {
        QString cell;
        QSize pixels;
    } expected[] = {{QStringLiteral("A1"), {40, 30}},
                    {QStringLiteral("A20"), {80, 60}},
                    {QStringLiteral("A40"), {100, 40}},
                    {QStringLiteral("K1"), {8, 8}},
                    {QStringLiteral("K400"), {8, 8 + 399 % 7}}};
    for (const auto &e : expected) {
        SCOPED_TRACE(e.cell.toStdString());
        // Searches by cell, so the order of the anchors in the drawing doesn't matter.
        const auto it = std::find_if(anchors.begin(), anchors.end(), [&](const Anchor &a) { return a.cell == e.cell; });
        ASSERT_NE(it, anchors.end());
        EXPECT_EQ(it->extent, QSize(e.pixels.width() * emu, e.pixels.height() * emu));
    }
    // The file is a sound zip archive whatever was rewritten in it.
    QProcess check;
    // -t reads every member and compares its checksum, and -q keeps the output short; damage gives
    // a nonzero exit code.
    check.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), path});
    ASSERT_TRUE(check.waitForFinished(60000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
    EXPECT_EQ(Unzipped(path, QStringLiteral("xl/worksheets/sheet1.xml")).isEmpty(), false);
    QSize pixels;
    double dpiX = 0, dpiY = 0;
    ASSERT_TRUE(Workbook::PngSize(Png(80, 60, 192), pixels, dpiX, dpiY));
    EXPECT_EQ(pixels, QSize(80, 60));
    EXPECT_NEAR(dpiX, 192, 0.1);
    EXPECT_NEAR(dpiY, 192, 0.1);
    // Forty bytes, so the refusal is for their content and not for an empty input.
    EXPECT_FALSE(Workbook::PngSize(QByteArray(40, 'x'), pixels, dpiX, dpiY));
}

// A workbook is a new file of the user: the mode the umask leaves, not the
// private mode of the temporary file it is built in.
TEST(Workbook, TakesTheModeOfANewFileOfTheUser)
{
    const QString folder = TestScratchFolder(QStringLiteral("xlsx"));
    // A new file asks for 0666 and the umask takes bits away: 022 leaves 0644, 027 leaves 0640,
    // 002 leaves 0664.
    const struct
    {
        mode_t umask;
        QFileDevice::Permissions mode;
    } cases[] = {
        {022, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther},
        {027, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup},
        {002, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                  | QFileDevice::ReadOther},
    };
    // umask can be read only by setting it, so this call fetches the old value; the 022 itself is
    // replaced in the loop.
    const mode_t before = ::umask(022);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.umask);
        ::umask(c.umask);
        // Written in octal with three digits, as in mode022.xlsx. Each case needs its own path,
        // because a workbook refuses a file that exists.
        const QString path = folder + QStringLiteral("/mode%1.xlsx").arg(c.umask, 3, 8, QLatin1Char('0'));
        Workbook book(path);
        book.WriteText(book.AddSheet(QStringLiteral("Data")), QStringLiteral("A1"), QStringLiteral("x"));
        ASSERT_TRUE(book.Close());
        // Qt also reports the rights of the current user as separate flags; the mask leaves owner,
        // group and other, the nine bits of the mode. The execute bits are included so that a
        // stray one fails the check.
        constexpr QFileDevice::Permissions kinds = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                   | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                                   | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                   | QFileDevice::ReadOther | QFileDevice::WriteOther
                                                   | QFileDevice::ExeOther;
        EXPECT_EQ(QFile::permissions(path) & kinds, c.mode);
    }
    ::umask(before);
}

TEST(Workbook, ExistingOrUnwritableTargetsAreRefused)
{
    const QString folder = TestScratchFolder(QStringLiteral("xlsx"));
    const QString existing = folder + QStringLiteral("/there.xlsx");
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("mine");
    f.close();
    // A file already there is refused when the workbook is constructed, not first at Close.
    Workbook again(existing);
    EXPECT_FALSE(again.IsOpen());
    EXPECT_FALSE(again.Close());
    // Still the four bytes of "mine": neither the constructor nor Close touched the file.
    EXPECT_EQ(f.size(), 4);

    Workbook missing(folder + QStringLiteral("/no/such/folder.xlsx"));
    EXPECT_FALSE(missing.IsOpen());
    QString why;
    // Close on a workbook that never opened returns false and still gives a reason the caller can
    // show.
    EXPECT_FALSE(missing.Close(&why));
    EXPECT_FALSE(why.isEmpty());
}

TEST(ExportFolder, UniqueSafeNamesInTheDocumentsFolder)
{
    const QString folder = TestScratchFolder(QStringLiteral("docs"));
    SetExportDocumentsFolderOverride(folder);
    const QString first = UniqueExportFile(QStringLiteral("Spectrum #3 a/b:c"), QStringLiteral("xlsx"));
    // The slash and the colon become underscores, while spaces and # stay.
    EXPECT_EQ(first, folder + QStringLiteral("/Spectrum #3 a_b_c.xlsx"));
    // Creates an empty file, so the name is taken; the temporary QFile closes it at the end of the
    // statement. UniqueExportFile itself only picks a name, which is why the test has to make the
    // file.
    QFile(first).open(QIODevice::WriteOnly);
    EXPECT_EQ(UniqueExportFile(QStringLiteral("Spectrum #3 a/b:c"), QStringLiteral("xlsx")),
              folder + QStringLiteral("/Spectrum #3 a_b_c (2).xlsx"));
    // A title made of path steps must not lead out of the folder; it ends as the plain file name
    // _.rtf inside it.
    EXPECT_EQ(UniqueExportFile(QStringLiteral("../.."), QStringLiteral("rtf")), folder + QStringLiteral("/_.rtf"));
    // Nothing usable is left of this title, so the fallback name is taken.
    EXPECT_EQ(UniqueExportFile(QStringLiteral(" . "), QStringLiteral("rtf")), folder + QStringLiteral("/Orvanta.rtf"));
    // The override outlasts the test; left in place, it would answer for the desktop's folder in
    // the next one.
    SetExportDocumentsFolderOverride(QString());
}

// Without an override the exports go to the documents folder the desktop
// names; in the tests that is each case's own, never the user's ~/Documents.
TEST(ExportFolder, TheDesktopsDocumentsFolderIsTheCasesOwn)
{
    const QString folder = QDir(ExportDocumentsFolder()).absolutePath();
    // The slash at the end makes the parent match as a whole folder name; without it a sibling
    // folder whose name merely begins the same would pass.
    EXPECT_TRUE(folder.startsWith(QFileInfo(TestProgramFolder()).absolutePath() + QLatin1Char('/')))
        << folder.toStdString();
    EXPECT_NE(folder, QDir(QDir::homePath()).absoluteFilePath(QStringLiteral("Documents")));
}
