/*
 * Checks the text, flag and margin helpers behind the common dialogs, and then GCommonDialog
 * itself, without opening a window. A test puts an answer into a ScriptedRunner, calls a dialog
 * method, and compares both the request the runner received and the values written back into the
 * caller's variables. Because the runner hands out its stored answer at the moment of the call,
 * the answer must be set before the call and the request read after it. Tables of cases cover the
 * pure helpers, while the GCommonDialog tests often make several calls on one object, so state
 * left by an earlier call matters to the later ones.
 */
#include "common/commondialog.h"
#include "common/ui/GCommonDialog.h"

#include <QPrinter>
#include <gtest/gtest.h>

#include <deque>

namespace {

// Built as a character and joined with +, because a zero inside a plain C string would end it
// early in functions that look for the terminator.
const QChar Nul(0);

// Reads the texts as UTF-8, so expected lists can be written as plain literals in the case tables.
QStringList GcommondialogTexts(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *t : texts)
        list << QString::fromUtf8(t);
    return list;
}

// Answers the dialogs from a script and keeps what each was asked.
class ScriptedRunner final : public CommonDialogRunner
{
public:
    // Counts runs of all five dialog kinds together. An unchanged count after a failed call proves
    // that the call was refused before any dialog was asked.
    int runs = 0;
    // Only the latest request of a kind is kept, so it must be checked before the next call of
    // that kind overwrites it.
    FileDialogRequest file;
    ColorDialogRequest color;
    FontDialogRequest font;
    PrintDialogRequest print;
    PageSetupRequest page;
    // An answer stays in force until the test changes it, so repeated calls get the same one. Left
    // untouched, the file answer is expected to count as a cancel, which the cancel test relies
    // on.
    FileDialogAnswer fileAnswer;
    ColorDialogAnswer colorAnswer;
    FontDialogAnswer fontAnswer;
    PrintDialogAnswer printAnswer;
    PageSetupAnswer pageAnswer;

    // The comma expression counts the run, stores the request and then yields the answer, in that
    // order.
    FileDialogAnswer RunFileDialog(const FileDialogRequest &r) override { return ++runs, file = r, fileAnswer; }
    ColorDialogAnswer RunColorDialog(const ColorDialogRequest &r) override { return ++runs, color = r, colorAnswer; }
    FontDialogAnswer RunFontDialog(const FontDialogRequest &r) override { return ++runs, font = r, fontAnswer; }
    PrintDialogAnswer RunPrintDialog(const PrintDialogRequest &r) override { return ++runs, print = r, printAnswer; }
    PageSetupAnswer RunPageSetupDialog(const PageSetupRequest &r) override { return ++runs, page = r, pageAnswer; }
};

// A printer object that refuses the paper size.
class RecordingPrinter final : public DialogPrinter
{
public:
    // Accepted settings in the order they were made, so a test can compare values and sequence in
    // one step.
    QStringList set;
    bool setCopies(qint32 v) override { return set << QStringLiteral("copies %1").arg(v), true; }
    bool setOrientation(qint32 v) override { return set << QStringLiteral("orientation %1").arg(v), true; }
    // Refuses without leaving an entry in the list, which lets a test see that the settings after
    // it are still applied.
    bool setPaperSize(qint32) override { return false; }
    bool setPrintQuality(qint32 v) override { return set << QStringLiteral("quality %1").arg(v), true; }
};

// Holds the variables that the file dialogs read and write back. A call changes them, including
// the filter, so a test takes a fresh one when it needs the starting values again.
struct FileCall {
    QString Filename = QStringLiteral("start.txt");
    QString FileTitle;
    bool ReadOnly = false;
    QString Filter = QStringLiteral("Text files (*.txt)|*.txt|All files|*.*");
    // Counts filter entries from 1: with the filter above, 1 is the text files and 2 is all files.
    qint32 FilterIndex = 1;
    qint32 flags = 0;
};

// Fixes the folder, title and default extension so that a test names only what it varies. By
// default the file must exist, which adds 0x1000 to the request's flags.
bool Open(GCommonDialog &d, FileCall &c, bool mustExist = true, bool multi = false, bool hideReadOnly = false)
{
    return d.VBGetOpenFileName(c.Filename, c.FileTitle, mustExist, multi, c.ReadOnly, hideReadOnly, c.Filter,
                               c.FilterIndex, QStringLiteral("/data"), QStringLiteral("Open"), QStringLiteral("txt"),
                               nullptr, c.flags);
}

// The counterpart for saving. It has no read-only argument, so that member of the call is not
// touched here.
bool Save(GCommonDialog &d, FileCall &c, bool overwritePrompt = true)
{
    return d.VBGetSaveFileName(c.Filename, c.FileTitle, overwritePrompt, c.Filter, c.FilterIndex,
                               QStringLiteral("/data"), QStringLiteral("Save"), QStringLiteral("txt"), nullptr,
                               c.flags);
}

} // namespace

TEST(CommonDialogText, FiltersWithEitherSeparator)
{
    const QString pipes = QStringLiteral("Text files (*.txt)|*.txt|All files|*.*");
    const QString colons = QStringLiteral("Text files (*.txt):*.txt:All files:*.*");
    // A zero ends every description and every pattern, and one more ends the list, so two entries
    // hold five zeros.
    const QString list = QStringLiteral("Text files (*.txt)") + Nul + QStringLiteral("*.txt") + Nul
        + QStringLiteral("All files") + Nul + QStringLiteral("*.*") + Nul + Nul;
    EXPECT_EQ(FilterListForm(pipes), list);
    EXPECT_EQ(FilterListForm(colons), list);
    EXPECT_EQ(FileDialogNameFilters(pipes), FileDialogNameFilters(colons));
    // A description that already shows its pattern is not given it twice: the first entry stays as
    // it is, while "All files" gains "(*.*)".
    EXPECT_EQ(FileDialogNameFilters(pipes), GcommondialogTexts({"Text files (*.txt)", "All files (*.*)"}));

    struct Case {
        const char *filter;
        QStringList nameFilters;
        // Counted from 1. Both 0 and a number beyond the last entry are expected to give an empty
        // text.
        int index;
        QString chosen;
    };
    // Parts are paired by position, so an empty part means different things. In "Text||All|*.*" it
    // is a pattern and reading goes on; in "Text|*.txt||*.bak|All|*.*" it stands where the second
    // description belongs, so "All" is never reached and index 2 finds nothing.
    const Case cases[] = {
        {"All|*.*", GcommondialogTexts({"All (*.*)"}), 1, QStringLiteral("All") + Nul + QStringLiteral("*.*")},
        {"Pictures|*.bmp;*.jpg|All|*.*", GcommondialogTexts({"Pictures (*.bmp *.jpg)", "All (*.*)"}), 2,
         QStringLiteral("All") + Nul + QStringLiteral("*.*")},
        {"Pictures|*.bmp", GcommondialogTexts({"Pictures (*.bmp)"}), 2, QString()},       // beyond the list
        {"Pictures|*.bmp", GcommondialogTexts({"Pictures (*.bmp)"}), 0, QString()},
        {"Text||All|*.*", GcommondialogTexts({"Text (*)", "All (*.*)"}), 1, QStringLiteral("Text") + Nul},   // an empty pattern
        {"Text|*.txt||*.bak|All|*.*", GcommondialogTexts({"Text (*.txt)"}), 2, QString()}, // an empty description ends the list
        {"Text", GcommondialogTexts({"Text (*)"}), 1, QStringLiteral("Text") + Nul},
        {"", {}, 1, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(FileDialogNameFilters(QString::fromLatin1(c.filter)), c.nameFilters);
        // The chosen entry is description, zero, pattern, with no zero after the pattern. QString
        // compares null and empty as equal, so an expected QString() accepts either.
        EXPECT_EQ(ChosenFilterEntry(QString::fromLatin1(c.filter), c.index), c.chosen);
    }
    // The cut falls before the first zero, and what follows it is dropped.
    EXPECT_EQ(TextUpToNull(QStringLiteral("C:\\a.txt") + Nul + QStringLiteral("rest")), QStringLiteral("C:\\a.txt"));
}

TEST(CommonDialogText, FlagWords)
{
    // The flag words are computed while the table is built, so the loop below only compares two
    // numbers and names the row that failed.
    struct Case {
        const char *name;
        quint32 actual, expected;
    };
    // Some bits come from the arguments, some from the caller's flags and some are fixed. In the
    // second save row the caller's 0x61 loses 0x20 and 0x40 and keeps 0x1, the prompt adds 0x2 and
    // 0x4 is added always, giving 0x7. The last page setup row passes 7 as the units and still
    // expects 0x8, the same bit that units 1 gives.
    const Case cases[] = {
        {"open: nothing", OpenFileFlags(false, false, false, false, 0), 0},
        {"open: all four", OpenFileFlags(true, true, true, true, 0), 0x1000 | 0x200 | 0x1 | 0x4},
        {"open: hook and template never pass", OpenFileFlags(false, false, false, false, 0x20 | 0x40 | 0x8), 0x8},
        {"save: read-only box always hidden", SaveFileFlags(false, 0), 0x4},
        {"save: prompt, caller's read-only bit, no hook", SaveFileFlags(true, 0x1 | 0x20 | 0x40), 0x1 | 0x2 | 0x4},
        {"colour: solid", ColorDialogFlags(false, false, false), 0x80 | 0x1},
        {"colour: any, full open, prevented", ColorDialogFlags(true, true, true), 0x100 | 0x1 | 0x2 | 0x4},
        {"print: all pages", PrintDialogFlags(0, false, false, true, false, false, false, false), 0x100 | 0x40000},
        {"print: pages, no selection, to file, collate, no warning",
         PrintDialogFlags(1, false, true, true, false, true, true, true), 0x2 | 0x4 | 0x20 | 0x10 | 0x80 | 0x40100},
        {"print: selection, no page numbers, print to file hidden and disabled",
         PrintDialogFlags(2, true, false, false, true, false, false, false), 0x1 | 0x8 | 0x80000 | 0x100000 | 0x40100},
        {"page setup: inches", PageSetupFlags(false, false, false, false, 0), 0x1 | 0x2 | 0x4},
        {"page setup: millimetres, every part disabled", PageSetupFlags(true, true, true, true, 7),
         0x1 | 0x2 | 0x8 | 0x10 | 0x20 | 0x100 | 0x200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
    }
    // The 0x2 bit is looked at before 0x1, so both together give range 1. With neither set, as in
    // 0x20, the range is 0.
    EXPECT_EQ(PrintRangeFromFlags(0x2 | 0x1), 1);
    EXPECT_EQ(PrintRangeFromFlags(0x1), 2);
    EXPECT_EQ(PrintRangeFromFlags(0x20), 0);
}

TEST(CommonDialogText, FontSetupAndSizes)
{
    struct Case {
        const char *name;
        // In these rows -1 means that no printer was given; any printer used then comes from
        // currentPrinter, and only when the flags ask for printer fonts.
        qint32 printerDc;
        quint32 flags, color;
        qint32 minSize, maxSize, currentPrinter;
        quint32 expectedFlags;
        qint32 expectedDc;
    };
    // First row traced: 257 is 0x101, 0x40 is always added and a size limit adds 0x2000, which
    // makes 0x2141. With neither 0x1 nor 0x2 asked for, 0x1 is filled in, unless a printer is
    // given, which brings 0x2 instead. In the last row a maximum of 3 with a minimum of 0 is
    // already enough to set the limit.
    const Case cases[] = {
        {"screen fonts and effects, limited", -1, 257, 0, 5, 72, 1, 0x2141, 0},
        {"no colour and no effects asked: none offered", -1, 0, 0, 0, 0, 1, 0x41, 0},
        {"a colour adds effects", -1, 0, 0xFF, 0, 0, 1, 0x141, 0},
        {"printer fonts of the current printer", -1, 0x2, 0, 0, 0, 7, 0x42, 7},
        {"printer fonts without a printer", -1, 0x2, 0, 0, 0, 0, 0x42, 0},
        {"a printer given adds printer fonts", 5, 0, 0, 0, 0, 1, 0x42, 5},
        {"hook, template and apply button cleared", -1, 0x8 | 0x10 | 0x200, 0, 0, 3, 1, 0x2041, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FontDialogSetup s = FontDialogFlags(c.printerDc, c.flags, c.color, c.minSize, c.maxSize, c.currentPrinter);
        EXPECT_EQ(s.Flags, c.expectedFlags);
        EXPECT_EQ(s.PrinterDC, c.expectedDc);
    }

    // The height is the negative of points * dpi / 72 and the tenths are points * 10, both rounded
    // with halves going to the even number. For 12 points at 120 dpi that is 12 * 120 / 72 = 20,
    // so -20.
    struct Size {
        double points;
        int dpi;
        qint32 height, tenths;
    };
    const Size sizes[] = {
        {8.25, 96, -11, 82}, // 82.5 tenths: halves to even
        {0.75, 96, -1, 8},   // 7.5 tenths up to 8
        {1.125, 96, -2, 11}, // height 1.5 up to 2
        {1.875, 96, -2, 19}, // height 2.5 down to 2
        {12, 120, -20, 120},
    };
    for (const Size &s : sizes) {
        SCOPED_TRACE(s.points);
        EXPECT_EQ(FontHeightFromPoints(s.points, s.dpi), s.height);
        EXPECT_EQ(TenthsOfPoint(s.points), s.tenths);
    }
}

TEST(CommonDialogText, MarginsByUnits)
{
    // Units 0 scale by 1000 and units 1 by 100.
    EXPECT_EQ(MarginToDialog(1, 0), 1000);
    EXPECT_EQ(MarginToDialog(25, 1), 2500);
    // 3000000 * 1000 is 3000000000, more than a qint32 holds, so there is no value rather than a
    // wrapped one. The next check does the same below zero.
    EXPECT_EQ(MarginToDialog(3000000, 0), std::nullopt);
    EXPECT_EQ(MarginToDialog(-3000000, 0), std::nullopt);
    struct Case {
        qint32 value, units, expected;
    };
    // Halves go to the even number: 1500 is 1.5 and gives 2, 2500 is 2.5 and also gives 2, 3500 is
    // 3.5 and gives 4. In units 1, 250 is 2.5 and gives 2, while 251 is past the half and gives 3.
    const Case cases[] = {{1499, 0, 1}, {1500, 0, 2}, {2500, 0, 2}, {3500, 0, 4}, {250, 1, 2}, {251, 1, 3}, {-1500, 0, -2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(MarginFromDialog(c.value, c.units), c.expected);
    }
}

TEST(GCommonDialog, OpenAndSaveOnConfirm)
{
    ScriptedRunner runner;
    GCommonDialog d(runner);
    runner.fileAnswer = {true, {QStringLiteral("/data/all.log")}, 2, 0x1000 | 0x1};
    FileCall open;
    // Of these two bits 0x20 is dropped and 0x8 passes; together with 0x1000 for a file that must
    // exist, the dialog is asked with 0x1008.
    open.flags = 0x20 | 0x8;
    ASSERT_TRUE(Open(d, open));
    EXPECT_EQ(runner.file.Flags, 0x1000u | 0x8u);
    EXPECT_EQ(runner.file.NameFilters, GcommondialogTexts({"Text files (*.txt)", "All files (*.*)"}));
    EXPECT_EQ(runner.file.FileName, QStringLiteral("start.txt"));
    EXPECT_FALSE(runner.file.Save);
    EXPECT_EQ(open.Filename, QStringLiteral("/data/all.log"));
    EXPECT_EQ(open.FileTitle, QStringLiteral("all.log"));
    EXPECT_EQ(open.FilterIndex, 2);
    // The caller's whole filter list is replaced by the one entry chosen, index 2 of the answer.
    EXPECT_EQ(open.Filter, QStringLiteral("All files") + Nul + QStringLiteral("*.*"));
    // The dialog's flags replace the caller's, so the 0x8 passed in is gone. Their 0x1 bit is also
    // what turns ReadOnly on.
    EXPECT_EQ(open.flags, 0x1000 | 0x1);
    EXPECT_TRUE(open.ReadOnly);
    EXPECT_EQ(d.APIReturn(), 1);

    // The read-only box keeps the caller's value when the dialog leaves it.
    runner.fileAnswer.Flags = 0;
    FileCall stays;
    stays.ReadOnly = true;
    ASSERT_TRUE(Open(d, stays));
    EXPECT_TRUE(stays.ReadOnly);
    // The caller's ReadOnly travelled to the dialog as bit 0x1, although the answer came back
    // without it.
    EXPECT_EQ(runner.file.Flags & 0x1, 0x1u);

    // Several files: Filename is their folder.
    runner.fileAnswer = {true, {QStringLiteral("/data/a.txt"), QStringLiteral("/data/b.txt")}, 1, 0x200};
    FileCall several;
    ASSERT_TRUE(Open(d, several, true, true));
    EXPECT_EQ(several.Filename, QStringLiteral("/data"));
    // Filename no longer names a file after a multiple selection, so the files have to be taken
    // from here.
    EXPECT_EQ(d.SelectedFiles().size(), 2);

    runner.fileAnswer = {true, {QStringLiteral("/data/new.txt")}, 1, 0x2 | 0x4};
    FileCall save;
    // 0x40 is dropped and 0x1 kept; the overwrite prompt adds 0x2 and saving always adds 0x4.
    save.flags = 0x1 | 0x40;
    ASSERT_TRUE(Save(d, save));
    EXPECT_TRUE(runner.file.Save);
    EXPECT_EQ(runner.file.Flags, 0x1u | 0x2u | 0x4u);
    EXPECT_EQ(save.Filter, QStringLiteral("Text files (*.txt)") + Nul + QStringLiteral("*.txt"));
    // Backslash and slash both count as folder separators, whatever platform the test runs on, and
    // the case of the name is kept.
    EXPECT_EQ(d.VBGetFileTitle(QStringLiteral("C:\\Data\\Route.mpr")), QStringLiteral("Route.mpr"));
    EXPECT_EQ(d.VBGetFileTitle(QStringLiteral("/data/route.mpr")), QStringLiteral("route.mpr"));
}

TEST(GCommonDialog, OpenAndSaveOnCancelOrRefusal)
{
    struct Case {
        const char *name;
        bool save;
        QString filename;
        // The two methods differ after a failure: opening leaves -1 in the filter index, saving
        // leaves 0.
        qint32 expectedIndex;
        bool dialogRuns;
        qint32 extendedError;
    };
    // A name of 261 characters is refused before the dialog runs and reports 0x3003, while a
    // cancel runs the dialog and reports 0.
    const Case cases[] = {
        {"open cancelled", false, QStringLiteral("a.txt"), -1, true, 0},
        {"save cancelled", true, QStringLiteral("a.txt"), 0, true, 0},
        {"open with a name over 260 characters", false, QString(261, QLatin1Char('x')), -1, false, 0x3003},
        {"save with a name over 260 characters", true, QString(261, QLatin1Char('x')), 0, false, 0x3003},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new runner and dialog per row keep the run count and the error of one case out of the
        // next.
        ScriptedRunner runner;
        GCommonDialog d(runner);
        FileCall call;
        call.Filename = c.filename;
        // The members are filled with values that differ from the expected ones, so the checks
        // below prove that the failed call cleared them. The index 2, for instance, is neither -1
        // nor 0.
        call.FileTitle = QStringLiteral("title");
        call.flags = 0x1000;
        call.FilterIndex = 2;
        EXPECT_FALSE(c.save ? Save(d, call) : Open(d, call));
        EXPECT_EQ(runner.runs, c.dialogRuns ? 1 : 0);
        EXPECT_TRUE(call.Filename.isEmpty());
        EXPECT_TRUE(call.FileTitle.isEmpty());
        EXPECT_TRUE(call.Filter.isEmpty());
        EXPECT_EQ(call.flags, 0);
        EXPECT_EQ(call.FilterIndex, c.expectedIndex);
        EXPECT_EQ(d.APIReturn(), 0);
        // APIReturn is 0 for a cancel and for a refusal alike; only this value tells them apart.
        EXPECT_EQ(d.ExtendedError(), c.extendedError);
    }
}

TEST(GCommonDialog, ColourAndCustomColours)
{
    ScriptedRunner runner;
    GCommonDialog d(runner);
    const auto system = SystemCustomColours();
    EXPECT_EQ(d.CustomColor(0), qint32(system[0]));
    // Just past either end of the table of 16 colours: reading gives -1 and writing changes
    // nothing.
    for (qint16 outside : {qint16(16), qint16(-1)}) {
        SCOPED_TRACE(outside);
        EXPECT_EQ(d.CustomColor(outside), -1);
        d.setCustomColor(outside, 0x123456);
        EXPECT_EQ(d.CustomColor(outside), -1);
    }
    d.setCustomColor(3, 0x00ABCDEF);

    runner.colorAnswer.Confirmed = true;
    runner.colorAnswer.Color = 0x0000FF00;
    // The answer carries a whole table, so it starts from the system colours and differs in slot 5
    // alone, which is then looked for in the dialog object.
    runner.colorAnswer.CustomColors = system;
    runner.colorAnswer.CustomColors[5] = 0x00112233;
    qint32 colour = 0x000000FF;
    ASSERT_TRUE(d.VBChooseColor(colour, false, true, false, nullptr));
    EXPECT_EQ(runner.color.Color, 0x000000FFu);
    EXPECT_EQ(runner.color.Flags, 0x80u | 0x1u | 0x2u);
    // The colour set in slot 3 before the call was handed to the dialog with the table.
    EXPECT_EQ(runner.color.CustomColors[3], 0x00ABCDEFu);
    EXPECT_EQ(colour, 0x0000FF00);
    EXPECT_EQ(d.CustomColor(5), 0x00112233);

    runner.colorAnswer.Confirmed = false;
    ASSERT_FALSE(d.VBChooseColor(colour, true, false, false, nullptr));
    // A cancel overwrites the caller's colour with -1, so a caller that wants its old colour must
    // keep a copy. The error stays 0, since a cancel is not a failure.
    EXPECT_EQ(colour, -1);
    EXPECT_EQ(d.ExtendedError(), 0);
}

TEST(GCommonDialog, FontOnConfirmAndCancel)
{
    ScriptedRunner runner;
    GCommonDialog d(runner);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8.25);
    font.setItalic(true);
    qint32 printerDc = -1, colour = 0, flags = 257;
    // The cancel comes first, so the font checks below can show that family style and size were
    // left alone while flags and printerDc were already written back.
    runner.fontAnswer.Confirmed = false;
    ASSERT_FALSE(d.VBChooseFont(font, printerDc, nullptr, colour, 5, 72, flags));
    EXPECT_EQ(runner.font.Flags, 0x2141u);
    EXPECT_EQ(flags, 0x2141); // written back before the dialog, so a cancel keeps it
    EXPECT_EQ(printerDc, 0);
    // 8.25 points are 82.5 tenths, and the half goes to the even 82.
    EXPECT_EQ(runner.font.PointSize, 82);
    EXPECT_TRUE(runner.font.Italic);
    EXPECT_EQ(runner.font.FaceName, QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(font.italic());
    EXPECT_EQ(font.pointSizeF(), 8.25);

    runner.fontAnswer = {true, QStringLiteral("Liberation Sans"), 700, true, false, true, true, 125, 0x0000FF, 0x2141};
    ASSERT_TRUE(d.VBChooseFont(font, printerDc, nullptr, colour, 5, 72, flags));
    EXPECT_EQ(font.family(), QStringLiteral("Liberation Sans"));
    EXPECT_TRUE(font.bold());
    EXPECT_FALSE(font.italic());
    EXPECT_TRUE(font.underline());
    EXPECT_TRUE(font.strikeOut());
    // The answer gives the size in tenths of a point, so 125 becomes 12.5.
    EXPECT_EQ(font.pointSizeF(), 12.5);
    EXPECT_EQ(colour, 0x0000FF);

    // A long face name reaches the dialog cut to 31 characters.
    QFont wide(QString(40, QLatin1Char('F')));
    // Set back to 0 because the earlier calls wrote their own flags into this variable.
    flags = 0;
    d.VBChooseFont(wide, printerDc, nullptr, colour, 0, 0, flags);
    // The scripted answer still confirms another family, so the name that was sent can only be
    // seen in the request.
    EXPECT_EQ(runner.font.FaceName.size(), 31);
}

TEST(GCommonDialog, PrintOnConfirmCancelAndBadPages)
{
    ScriptedRunner runner;
    GCommonDialog d(runner);
    RecordingPrinter printer;
    std::shared_ptr<QPrinter> hdc;
    qint32 range = 1, from = 2, to = 5;
    qint16 copies = 0;
    bool toFile = false, collate = true;

    runner.printAnswer.Confirmed = false;
    ASSERT_FALSE(d.VBPrintDlg(hdc, range, false, from, to, true, copies, true, false, toFile, collate, false, nullptr,
                              &printer));
    // Range 1 gives 0x2, the barred selection 0x4 and collate 0x10; 0x40100 is in every print
    // request tested here.
    EXPECT_EQ(runner.print.Flags, 0x2u | 0x4u | 0x10u | 0x40100u);
    EXPECT_EQ(runner.print.FromPage, 2);
    EXPECT_EQ(runner.print.ToPage, 5);
    EXPECT_EQ(runner.print.MinPage, 1);
    EXPECT_EQ(runner.print.MaxPage, 65535);
    EXPECT_EQ(range, 1);
    EXPECT_EQ(copies, 0);
    // A cancel must not reach the printer object, and range and copies keep the caller's values as
    // well.
    EXPECT_TRUE(printer.set.isEmpty());

    runner.printAnswer.Confirmed = true;
    // 0x1 without 0x2 comes back as range 2, and 0x20 sets toFile.
    runner.printAnswer.Flags = 0x1 | 0x20 | 0x100;
    runner.printAnswer.FromPage = 3;
    runner.printAnswer.ToPage = 4;
    runner.printAnswer.Settings = {QStringLiteral("Office"), 3, false, 2, 9, 600};
    runner.printAnswer.Printer = std::make_shared<QPrinter>();
    ASSERT_TRUE(d.VBPrintDlg(hdc, range, false, from, to, false, copies, true, false, toFile, collate, false, nullptr,
                             &printer));
    // The caller's pointer now shares the very printer object from the answer.
    EXPECT_EQ(hdc, runner.printAnswer.Printer);
    EXPECT_EQ(range, 2);
    EXPECT_EQ(from, 3);
    EXPECT_EQ(to, 4);
    EXPECT_TRUE(toFile);
    EXPECT_EQ(copies, 3);
    EXPECT_FALSE(collate);
    // The refused paper size is skipped.
    EXPECT_EQ(printer.set, GcommondialogTexts({"copies 3", "orientation 2", "quality 600"}));
    // The confirmed settings are also kept in the dialog object, apart from the printer object
    // that received them.
    EXPECT_EQ(d.DeviceMode().PrinterName, QStringLiteral("Office"));

    // The next dialog starts on those settings.
    ASSERT_TRUE(d.VBPrintDlg(hdc, range, false, from, to, false, copies, true, false, toFile, collate, false, nullptr,
                             nullptr));
    EXPECT_EQ(runner.print.Settings.Copies, 3);

    const int runs = runner.runs;
    // Above the largest page, 65535, so the call fails with an error and the run count stays as it
    // was.
    from = 70000;
    EXPECT_FALSE(d.VBPrintDlg(hdc, range, false, from, to, false, copies, true, false, toFile, collate, false, nullptr,
                              nullptr));
    EXPECT_EQ(runner.runs, runs);
    EXPECT_NE(d.ExtendedError(), 0);
}

TEST(GCommonDialog, PageSetupMarginsByUnits)
{
    ScriptedRunner runner;
    GCommonDialog d(runner);
    // Four different margins make a swapped pair visible: the arguments run left, right, top,
    // bottom, but the request's array runs left, top, right, bottom.
    qint32 left = 1, minLeft = 0, right = 2, minRight = 0, top = 3, minTop = 0, bottom = 4, minBottom = 0;
    qint32 paper = 0, orientation = 0, quality = 0;
    runner.pageAnswer.Result = 1;
    runner.pageAnswer.Margins = {1499, 1500, 2500, 3500};
    // The smallest margins are rounded like the others: 250 and 499 are under half a unit and give
    // 0, 501 gives 1.
    runner.pageAnswer.MinMargins = {250, 0, 499, 501};
    runner.pageAnswer.Settings = {QStringLiteral("Office"), 1, false, 2, 1, 300};
    ASSERT_TRUE(d.VBPageSetupDlg(nullptr, false, true, false, false, left, minLeft, right, minRight, top, minTop,
                                 bottom, minBottom, paper, orientation, quality, 0, nullptr));
    EXPECT_EQ(runner.page.Flags, 0x1u | 0x2u | 0x4u | 0x100u);
    EXPECT_EQ(runner.page.Margins, (std::array<qint32, 4>{1000, 3000, 2000, 4000})); // left, top, right, bottom
    EXPECT_EQ((std::array<qint32, 4>{left, top, right, bottom}), (std::array<qint32, 4>{1, 2, 2, 4}));
    EXPECT_EQ((std::array<qint32, 4>{minLeft, minTop, minRight, minBottom}), (std::array<qint32, 4>{0, 0, 0, 1}));
    EXPECT_EQ(paper, 1);
    EXPECT_EQ(orientation, 2);
    EXPECT_EQ(quality, 300);
    // Still 0 although the page setup was confirmed, unlike opening a file, which gives 1. The
    // method's own result has to be used here.
    EXPECT_EQ(d.APIReturn(), 0);

    // Millimetres; a result whose low 16 bits are 0 counts as a cancel.
    runner.pageAnswer.Result = 0x10000;
    left = 25;
    ASSERT_FALSE(d.VBPageSetupDlg(nullptr, false, false, false, false, left, minLeft, right, minRight, top, minTop,
                                  bottom, minBottom, paper, orientation, quality, 1, nullptr));
    EXPECT_EQ(runner.page.Margins[0], 2500);
    EXPECT_EQ(runner.page.Flags & 0x8, 0x8u);
    // The answer still holds 1499, which would have become 15 in these units, so 25 shows that a
    // cancel writes no margin back.
    EXPECT_EQ(left, 25);

    const int runs = runner.runs;
    // In units 0 this is 3000000000 thousandths, too large for a qint32, so the call fails before
    // the dialog is run.
    left = 3000000;
    EXPECT_FALSE(d.VBPageSetupDlg(nullptr, false, false, false, false, left, minLeft, right, minRight, top, minTop,
                                  bottom, minBottom, paper, orientation, quality, 0, nullptr));
    EXPECT_EQ(runner.runs, runs);
}
