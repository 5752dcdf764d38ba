// Windows at their default size show every caption whole: no label, button or
// column heading is narrower than its text.

#include "app/ui/frmoption.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/ui/frmTranslateORV.h"
#include "database/messagetablefile.h"
#include "database/translationtable.h"
#include "machine/ui/frmgear.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Gives the caption as drawn: "&Save && Exit" becomes "Save & Exit". The doubled ampersands are
// set aside first, because removing the single ones would otherwise take them too.
QString LayouttextsPlain(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// A caption with line breaks needs the width of its longest line, not the sum of them; an empty
// text needs 0.
int LayouttextsWidest(const QFontMetrics &fm, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// Every shown caption of `window` that its widget cuts, described.
QStringList CutCaptions(QWidget *window)
{
    QStringList cut;
    const auto report = [&cut](const QWidget *w, const QString &text, int need, int room) {
        cut << QStringLiteral("%1 \"%2\": %3 px in %4")
                   .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName(),
                        text)
                   .arg(need)
                   .arg(room);
    };
    for (const QLabel *l : window->findChildren<QLabel *>()) {
        // Wrapped labels fit themselves to their width, and rich text would be measured with its
        // tags, so both are left out.
        if (!l->isVisibleTo(window) || l->wordWrap() || l->text().isEmpty() || Qt::mightBeRichText(l->text()))
            continue;
        // A label treats an ampersand as a shortcut mark if it has a buddy; otherwise the
        // ampersand is drawn and counts towards the width.
        const QString text = l->buddy() != nullptr ? LayouttextsPlain(l->text()) : l->text();
        const int need = LayouttextsWidest(l->fontMetrics(), text);
        // The indent is negative when unset and then counts as 0. A contents width of 100 with
        // margin 2 leaves 96; with the one pixel allowed below, a text of 97 passes and one of 98
        // is reported.
        const int room = l->contentsRect().width() - 2 * l->margin() - std::max(0, l->indent());
        if (need > room + 1)
            report(l, text, need, room);
    }
    for (const QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(window) || b->text().isEmpty())
            continue;
        const QString text = LayouttextsPlain(b->text());
        const int need = LayouttextsWidest(b->fontMetrics(), text);
        int room = b->width() - 4;
        // The size hint less the text is what the indicator and its gap take up. With width 120,
        // hint 100 and text 80, that is 20, which leaves 100 for the text.
        if (qobject_cast<const QCheckBox *>(b) != nullptr || qobject_cast<const QRadioButton *>(b) != nullptr)
            room = b->width() - (b->sizeHint().width() - need);
        if (need > room)
            report(b, text, need, room);
    }
    for (const QHeaderView *h : window->findChildren<QHeaderView *>()) {
        if (!h->isVisibleTo(window) || h->orientation() != Qt::Horizontal || h->model() == nullptr)
            continue;
        for (int c = 0; c < h->count(); ++c) {
            // Hidden and zero-width columns show no heading that could be cut.
            if (h->isSectionHidden(c) || h->sectionSize(c) == 0)
                continue;
            const QString text = h->model()->headerData(c, Qt::Horizontal).toString();
            // Eight pixels are added to the text, so a heading 60 wide is reported in a column of
            // 67 but not in one of 68.
            const int need = LayouttextsWidest(h->fontMetrics(), text) + 8;
            if (!text.isEmpty() && need > h->sectionSize(c))
                report(h, text, need, h->sectionSize(c));
        }
    }
    return cut;
}

// The window is shown and its events handled before measuring, because the layouts set the final
// widths then.
void ExpectWhole(QWidget *window)
{
    window->show();
    QApplication::processEvents();
    const QStringList cut = CutCaptions(window);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

} // namespace

TEST(LayoutTexts, TheOptionsDialogShowsEveryPageWhole)
{
    frmOption dialog;
    for (int page = 0; page < dialog.TabStrip1->count(); ++page) {
        SCOPED_TRACE(dialog.TabStrip1->tabText(page).toStdString());
        // Captions on pages not in front count as hidden and are skipped, so each page is brought
        // forward and measured in its turn.
        dialog.TabStrip1->setCurrentIndex(page);
        dialog.TabStrip1_Click(page);
        ExpectWhole(&dialog);
    }
}

TEST(LayoutTexts, TheGearDialogShowsItsCaptionsWhole)
{
    frmGear dialog;
    dialog.Form_Load();
    ExpectWhole(&dialog);
}

TEST(LayoutTexts, TheTranslationEditorShowsItsButtonsAndColumnsWhole)
{
    // The table file is chosen, written and loaded before the editor is built, and the steps at
    // the end undo this for the tests that follow.
    SetMessageTableFile(&DatabaseMessageTableFile());
    SetMessageWarningHook([](const QString &, const QString &) {});
    ASSERT_TRUE(WriteMessageTableFile(ProgramFile(MessageTableFileName()),
                                      {MessageRow{1, {QStringLiteral("English")}, 1},
                                       MessageRow{2, {QStringLiteral("x")}, 1},
                                       MessageRow{12, {QStringLiteral("Motor speed")}, 1}},
                                      {FormRow{1, QStringLiteral("General")}}));
    LoadMessageTable();
    {
        // The inner scope destroys the editor before the message table is released.
        frmTranslateORV editor(DatabaseTranslationTableFiles());
        // The restart question is answered No in code, so finishing opens no box that waits for a
        // user.
        editor.AskRestart = [](const QString &) { return false; };
        editor.Form_Load();
        ExpectWhole(&editor);
        editor.cmdFinish->click();
    }
    ReleaseMessageTable();
    SetMessageWarningHook({});
    SetMessageTableFile(nullptr);
}
