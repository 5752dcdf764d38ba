/*
 * Search and TipRulment turn a text into a pattern, run it on m_library and pass the rows found to
 * fill, which builds the list and counts them in m_resultRows. That count decides whether a row
 * may be handed out, so the no-result row cannot be chosen. fill lets events run while it works,
 * which is how Stop and Cancel reach it through m_stop; both searches therefore reset that flag
 * before filling. The choice leaves through the GoToTarget callback, which GoTo calls before it
 * closes the dialog.
 */
#include "machine/ui/frmsearchbearing.h"

#include "common/messages.h"
#include "common/ui/numerictextbox.h"
#include "machine/machinefrequencies.h"
#include "common/ui/windowregistry.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

frmSearchBearing::frmSearchBearing(QWidget *parent) : QDialog(parent)
{
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);
    setWindowTitle(GetMessageText(QStringLiteral("Search"), 101));

    Combo1 = new QComboBox(this);
    Combo1->addItem(QStringLiteral("  ") + GetMessageText(QStringLiteral("Start with"), 438));
    Combo1->addItem(QStringLiteral("  ") + GetMessageText(QStringLiteral("Include"), 439));
    Combo1->addItem(QStringLiteral("  ") + GetMessageText(QStringLiteral("End with"), 440));
    // The item index and the BearingSearchKind value are used as the same number, here and in
    // Search, so the item order and the enum have to change together.
    Combo1->setCurrentIndex(int(BearingSearchKind::Include));
    Text1 = new QLineEdit(this);
    Text1->setAlignment(Qt::AlignRight);
    SelectOnFocusFilter::Install(Text1);

    lvListView = new QTreeWidget(this);
    lvListView->setRootIsDecorated(false);
    lvListView->setUniformRowHeights(true);
    lvListView->setSelectionMode(QAbstractItemView::SingleSelection);
    lvListView->setHeaderLabels({GetMessageText(QStringLiteral("Bearing type"), 209),
                                 GetMessageText(QStringLiteral("Manufacturer"), 174),
                                 GetMessageText(QStringLiteral("FTF"), 177), GetMessageText(QStringLiteral("BSF"), 178),
                                 GetMessageText(QStringLiteral("BPFO"), 176),
                                 GetMessageText(QStringLiteral("BPFI"), 210)});
    for (int c = 2; c < 6; ++c)
        lvListView->headerItem()->setTextAlignment(c, Qt::AlignCenter);
    lvListView->header()->setSectionsClickable(true);
    lvListView->header()->setSortIndicatorShown(false);

    Command1 = new QPushButton(GetMessageText(QStringLiteral("Search"), 101), this);
    Command2 = new QPushButton(GetMessageText(QStringLiteral("Stop"), 436), this);
    Command4 = new QPushButton(GetMessageText(QStringLiteral("Go to"), 437), this);
    Command5 = new QPushButton(GetMessageText(QStringLiteral("Cancel"), 115), this);
    // Stop is enabled for the length of a search, Go to once fill has listed at least one row.
    Command2->setEnabled(false);
    Command4->setEnabled(false);

    auto *top = new QHBoxLayout;
    top->addWidget(Combo1);
    top->addWidget(Text1, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {Command1, Command2, Command4, Command5})
        buttons->addWidget(b);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(lvListView, 1);
    all->addLayout(buttons);
    // Type and maker take 30 % of the list's inner width each and the four
    // factors 10 %, beside the vertical scroll bar of a long result, so that
    // the six columns fit. No column is narrower than its heading or a
    // factor such as "0.4000" needs: the inner width, and the dialog with
    // it, is as wide as that asks for.
    const QMargins margins = all->contentsMargins();
    // The width inside the margins that the columns cannot use: both frame edges and the scroll
    // bar. It is taken off here and added back for the dialog width.
    const int around = 2 * lvListView->frameWidth()
                       + lvListView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lvListView);
    int inner = 411 - margins.left() - margins.right() - around; // 6165 twips
    // A sample row measures what a model and a factor need.
    auto *sample = new QTreeWidgetItem(lvListView, {QStringLiteral("NU 2215 ECP"), QStringLiteral("NU 2215 ECP"),
                                                    QStringLiteral("0.0000"), QStringLiteral("0.0000"),
                                                    QStringLiteral("0.0000"), QStringLiteral("0.0000")});
    const std::array<int, 6> shares{30, 30, 10, 10, 10, 10};
    for (int c = 0; c < 6; ++c) {
        // The cast is needed because sizeHintForColumn is protected in QTreeView but public in
        // QAbstractItemView; the call is virtual, so the tree view's own measuring still runs.
        const int least = std::max(lvListView->header()->sectionSizeHint(c),
                                   static_cast<const QAbstractItemView *>(lvListView)->sizeHintForColumn(c));
        // Rounded up, so that the column width cut down below still reaches the least width. A
        // least of 50 at 30 % gives (5000 + 29) / 30 = 167, and 167 * 30 / 100 = 50; a plain
        // division would give 166 and a column of 49.
        inner = std::max(inner, (least * 100 + shares[size_t(c)] - 1) / shares[size_t(c)]);
    }
    // Deleting the item also takes it out of the tree, so the list starts empty.
    delete sample;
    for (int c = 0; c < 6; ++c)
        lvListView->setColumnWidth(c, inner * shares[size_t(c)] / 100);
    setFixedSize(inner + around + margins.left() + margins.right(), 237); // at least 6165 x 3555 twips
    CentreOuter(this, parent);

    connect(Command1, &QPushButton::clicked, this, &frmSearchBearing::Search);
    connect(Command2, &QPushButton::clicked, this, &frmSearchBearing::Stop);
    connect(Command4, &QPushButton::clicked, this, &frmSearchBearing::GoTo);
    connect(Command5, &QPushButton::clicked, this, &frmSearchBearing::Cancel);
    connect(Text1, &QLineEdit::returnPressed, this, &frmSearchBearing::Search);
    // The no-result row can be double-clicked too; without the test GoTo would close the dialog
    // with nothing chosen.
    connect(lvListView, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_resultRows > 0)
            GoTo();
    });
    connect(lvListView->header(), &QHeaderView::sectionClicked, this, &frmSearchBearing::sortByColumn);

    ShowRefusal = [this](const QString &text) {
        QMessageBox::information(this, GetMessageText(QStringLiteral("Search"), 101), text);
    };

    // A library that cannot be opened answers every search with the reason.
    m_library.Open();
}

frmSearchBearing::~frmSearchBearing() = default;

// Lists the rows in the given order until the end or until m_stop is set. Rows added before a stop
// stay and can be chosen. With the flag still set from before, nothing would be listed.
void frmSearchBearing::fill(const QList<BearingLibraryRecord> &rows)
{
    lvListView->clear();
    m_resultRows = 0;
    int i = 0;
    for (const BearingLibraryRecord &r : rows) {
        ++i;
        // Clicks on Stop and Cancel are handled here, so the flag is tested right after. A stop
        // taken at row 100 leaves 99 rows, as that row is not yet added.
        if (i % 100 == 0)
            QApplication::processEvents();
        if (m_stop)
            break;
        auto *item = new QTreeWidgetItem(lvListView);
        item->setData(0, Qt::UserRole, QStringLiteral("B%1").arg(i));
        item->setText(0, r.MODEL);
        item->setText(1, r.MANUFACTUR);
        item->setText(2, FormatFixed(r.FTF, 4));
        item->setText(3, FormatFixed(r.BSF, 4));
        item->setText(4, FormatFixed(r.BPFO, 4));
        item->setText(5, FormatFixed(r.BPFI, 4));
        for (int c = 2; c < 6; ++c)
            item->setTextAlignment(c, Qt::AlignCenter);
        ++m_resultRows;
    }
    // Selecting the first row lets Go to work without a click in the list.
    if (m_resultRows > 0) {
        lvListView->setCurrentItem(lvListView->topLevelItem(0));
        Command4->setEnabled(true);
    }
}

void frmSearchBearing::Search()
{
    lvListView->clear();
    m_resultRows = 0;
    Command1->setEnabled(false);
    Command2->setEnabled(true);
    Command4->setEnabled(false);
    const QString pattern = BearingSearchPattern(Text1->text().trimmed(), BearingSearchKind(Combo1->currentIndex()));
    // An empty text, or one of wildcards only, lists the whole library.
    const auto rows = m_library.SearchBearingModels(pattern);
    // Leaves before the wait cursor is set, so there is none to restore. The buttons are set back
    // first because the message box holds this method until it is closed.
    if (!rows) {
        Command1->setEnabled(true);
        Command2->setEnabled(false);
        ShowRefusal(DbErrorText(rows.Error()));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // An earlier Stop or Cancel leaves the flag set, which would end fill at its first row.
    m_stop = false;
    // This row is not counted in m_resultRows, and Go to stays disabled.
    if (rows->isEmpty())
        new QTreeWidgetItem(lvListView, {GetMessageText(QStringLiteral("No item found"), 435) + QStringLiteral(" !")});
    else
        fill(*rows);
    Command1->setEnabled(true);
    Command2->setEnabled(false);
    QApplication::restoreOverrideCursor();
}

// Unlike Search, this ignores the kind chosen in Combo1 and leaves the list empty when nothing
// matches. A failed read also empties the list, and is reported after the buttons are set back.
void frmSearchBearing::TipRulment(const QString &designation)
{
    m_tipRulment = designation;
    if (designation.isEmpty())
        return;
    Command1->setEnabled(false);
    Command2->setEnabled(true);
    Text1->setText(designation);
    const auto rows = m_library.SearchBearingModels(BearingSearchPattern(designation, BearingSearchKind::StartWith));
    m_stop = false;
    Command4->setEnabled(false);
    lvListView->clear();
    m_resultRows = 0;
    if (rows && !rows->isEmpty())
        fill(*rows);
    Command1->setEnabled(true);
    Command2->setEnabled(false);
    if (!rows)
        ShowRefusal(DbErrorText(rows.Error()));
}

void frmSearchBearing::Stop()
{
    m_stop = true;
}

void frmSearchBearing::GoTo()
{
    QTreeWidgetItem *item = lvListView->currentItem();
    // Column 1 holds the manufacturer and column 0 the model, the reverse of the argument order.
    if (item && m_resultRows > 0 && GoToTarget)
        GoToTarget(item->text(1), item->text(0));
    done(QDialog::Accepted);
}

void frmSearchBearing::Cancel()
{
    // Ends a fill that is still running beneath this call at its next test of the flag.
    m_stop = true;
    // Calls done and not reject, since reject leads back to this method and would recurse.
    done(QDialog::Rejected);
}

// Escape and the title bar's close button arrive here, so they stop a running fill as the Cancel
// button does.
void frmSearchBearing::reject()
{
    Cancel();
}

void frmSearchBearing::sortByColumn(int column)
{
    // One flag serves all columns and starts as false: the first click on a heading sorts
    // ascending, and the next click, on the same or another column, descending.
    m_ascending = !m_ascending;
    lvListView->sortItems(column, m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    if (lvListView->topLevelItemCount() > 0 && lvListView->currentItem())
        lvListView->scrollToItem(lvListView->currentItem());
}

