#include "database/ui/hierarchytreewidget.h"

#include "database/narrowband.h"

#include "common/messages.h"
#include "common/usersettings.h"
#include "database/connection.h"
#include "database/currentdatabase.h"
#include "database/hierarchykeys.h"
#include "database/graphicrecords.h"
#include "database/hierarchytree.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QFont>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QPainter>
#include <QStaticText>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

std::function<QIcon(int)> &ImageProvider()
{
    static std::function<QIcon(int)> provider;
    return provider;
}

class HierarchyBusyPointer
{
public:
    HierarchyBusyPointer()
    {
        if (qobject_cast<QApplication *>(QCoreApplication::instance()))
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            m_active = false;
    }
    ~HierarchyBusyPointer()
    {
        if (m_active)
            QApplication::restoreOverrideCursor();
    }
    HierarchyBusyPointer(const HierarchyBusyPointer &) = delete;
    HierarchyBusyPointer &operator=(const HierarchyBusyPointer &) = delete;

private:
    bool m_active = true;
};

QTreeWidgetItem *NewNode(const QString &key, const QString &text, int picture)
{
    auto *item = new QTreeWidgetItem;
    item->setText(0, text);
    item->setData(0, TreeNodeKeyRole, key);
    SetTreeNodePicture(item, picture);
    return item;
}

// The key index of a tree: node key -> item, kept up to date as nodes come
// and go, so that a fill costs what it adds rather than a walk of the whole
// tree. The fills add their nodes themselves; nodes that other code inserts,
// removes, moves or re-keys reach it through the model's signals. While two
// nodes share a key (only other code can make that), look-ups walk the tree
// as they always did and give the first in tree order.
class TreeNodeKeyIndex : public QObject
{
public:
    // The index of `tree`, made and filled on first use.
    static TreeNodeKeyIndex &Of(const QTreeWidget *tree)
    {
        auto *mutableTree = const_cast<QTreeWidget *>(tree);
        const QVariant held = mutableTree->property(kProperty);
        if (held.isValid())
            return *static_cast<TreeNodeKeyIndex *>(held.value<QObject *>());
        auto *index = new TreeNodeKeyIndex(mutableTree);
        mutableTree->setProperty(kProperty, QVariant::fromValue<QObject *>(index));
        return *index;
    }

    QTreeWidgetItem *Find(const QString &key)
    {
        Refresh();
        if (m_duplicates) {
            for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
                if (TreeNodeKeyOf(*it) == key)
                    return *it;
            }
            return nullptr;
        }
        return m_items.value(key);
    }

    // Records a node of a fill (it may not be in the tree yet).
    void Add(const QString &key, QTreeWidgetItem *item)
    {
        Refresh();
        Insert(key, item);
    }

    // While a fill inserts nodes it has already recorded, the model's
    // insert signals are not walked again.
    class FillScope
    {
    public:
        explicit FillScope(TreeNodeKeyIndex &index) : m_index(index) { m_index.m_filling = true; }
        ~FillScope() { m_index.m_filling = false; }
        FillScope(const FillScope &) = delete;
        FillScope &operator=(const FillScope &) = delete;

    private:
        TreeNodeKeyIndex &m_index;
    };

private:
    static constexpr const char *kProperty = "orvTreeNodeKeyIndex";

    explicit TreeNodeKeyIndex(QTreeWidget *tree) : QObject(tree), m_tree(tree)
    {
        QAbstractItemModel *model = tree->model();
        connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &parent, int first, int last) {
            if (m_filling || m_stale)
                return;
            QTreeWidgetItem *p = ItemOf(parent);
            for (int i = first; i <= last && p; ++i)
                AddSubtree(p->child(i));
        });
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex &parent, int first, int last) {
                    if (m_stale)
                        return;
                    QTreeWidgetItem *p = ItemOf(parent);
                    for (int i = first; i <= last && p; ++i)
                        RemoveSubtree(p->child(i));
                    // A key another node shares may now be the only one left.
                    if (m_duplicates)
                        m_stale = true;
                });
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                    if (m_filling || m_stale || topLeft.column() != 0)
                        return;
                    QTreeWidgetItem *p = ItemOf(topLeft.parent());
                    for (int i = topLeft.row(); i <= bottomRight.row() && p; ++i)
                        Rekey(p->child(i));
                });
        // A reset (clear) drops every node; the tree may be going away, so
        // the index is only marked and rebuilt on its next use.
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
            m_items.clear();
            m_duplicates = false;
            m_stale = true;
        });
    }

    QTreeWidgetItem *ItemOf(const QModelIndex &index) const
    {
        return index.isValid() ? m_tree->itemFromIndex(index) : m_tree->invisibleRootItem();
    }

    void Refresh()
    {
        if (!m_stale)
            return;
        m_stale = false;
        m_items.clear();
        m_duplicates = false;
        for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
            Insert(TreeNodeKeyOf(*it), *it);
    }

    void Insert(const QString &key, QTreeWidgetItem *item)
    {
        const auto it = m_items.constFind(key);
        if (it == m_items.cend())
            m_items.insert(key, item);
        else if (*it != item)
            m_duplicates = true;
    }

    void AddSubtree(QTreeWidgetItem *item)
    {
        if (!item)
            return;
        Insert(TreeNodeKeyOf(item), item);
        for (int i = 0; i < item->childCount(); ++i)
            AddSubtree(item->child(i));
    }

    void RemoveSubtree(QTreeWidgetItem *item)
    {
        if (!item)
            return;
        const auto it = m_items.find(TreeNodeKeyOf(item));
        if (it != m_items.end() && *it == item)
            m_items.erase(it);
        for (int i = 0; i < item->childCount(); ++i)
            RemoveSubtree(item->child(i));
    }

    // A node whose data changed: when it is no longer found under its key,
    // its key changed (or it shares one); the index is then built again at
    // its next use, which only code outside the fills ever causes.
    void Rekey(QTreeWidgetItem *item)
    {
        if (item && m_items.value(TreeNodeKeyOf(item)) != item)
            m_stale = true;
    }

    QTreeWidget *m_tree;
    QHash<QString, QTreeWidgetItem *> m_items;
    bool m_duplicates = false;
    bool m_stale = true;
    bool m_filling = false;
};

// The picture a row gets: that of its stored alarm state when alarm pictures
// are shown, else its own.
int RowPicture(const HierarchyNodeRow &row, bool alarmPictures)
{
    if (!alarmPictures)
        return row.Picture;
    QChar letter;
    qint32 key = 0;
    if (!ParseTreeNodeKey(row.Key, &letter, &key))
        return row.Picture;
    const int picture = AlarmStatePicture(letter, row.AlarmState, row.TriaxialNo);
    return picture > 0 ? picture : row.Picture;
}

// Adds the rows whose parent is in the tree (or among the rows added before
// them) and whose key is not, with their alarm pictures when `alarmPictures`.
// The new nodes of one parent go in with one insertion.
// `prepare` sees each new node before it goes into the tree.
void AddRows(QTreeWidget *tree, const QVector<HierarchyNodeRow> &rows, bool alarmPictures,
             const std::function<void(QTreeWidgetItem *)> &prepare = {})
{
    TreeNodeKeyIndex &index = TreeNodeKeyIndex::Of(tree);
    QVector<QPair<QTreeWidgetItem *, QList<QTreeWidgetItem *>>> batches;
    for (const HierarchyNodeRow &row : rows) {
        QTreeWidgetItem *parent = index.Find(row.ParentKey);
        if (!parent || index.Find(row.Key))
            continue;
        QTreeWidgetItem *item = NewNode(row.Key, row.Text, RowPicture(row, alarmPictures));
        if (prepare)
            prepare(item);
        if (!parent->treeWidget()) {
            parent->addChild(item); // a node of this fill, not in the tree yet: no model signal
        } else {
            auto batch = std::find_if(batches.rbegin(), batches.rend(),
                                      [parent](const auto &b) { return b.first == parent; });
            if (batch == batches.rend()) {
                batches.append(qMakePair(parent, QList<QTreeWidgetItem *>()));
                batch = batches.rbegin();
            }
            batch->second.append(item);
        }
        index.Add(row.Key, item);
    }
    TreeNodeKeyIndex::FillScope filling(index);
    for (const auto &[parent, items] : std::as_const(batches))
        parent->addChildren(items);
}

// Whether the tree shows alarm pictures (per-user "AlarmStatus"/"Enable").
bool AlarmPicturesShown()
{
    return UserSettings::Instance().Get(UserKey::AlarmStatusEnable) == 1;
}

bool CurrentHasChildren(const QTreeWidget *tree)
{
    const QTreeWidgetItem *current = tree->currentItem();
    return current && current->childCount() > 0;
}

QString ShortDate(double day)
{
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(day)));
    return QLocale().toString(date, QLocale::ShortFormat);
}

} // namespace

void SetTreeImageProvider(std::function<QIcon(int)> provider)
{
    ImageProvider() = std::move(provider);
}

QIcon TreeImage(int index)
{
    return ImageProvider() ? ImageProvider()(index) : QIcon();
}

QString TreeNodeKeyOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, TreeNodeKeyRole).toString() : QString();
}

QTreeWidgetItem *FindTreeNode(const QTreeWidget *tree, const QString &nodeKey)
{
    if (!tree)
        return nullptr;
    return TreeNodeKeyIndex::Of(tree).Find(nodeKey);
}

void SetTreeNodePicture(QTreeWidgetItem *item, int picture)
{
    if (!item)
        return;
    SetTreeNodePicture(item, picture, TreeImage(picture));
}

void SetTreeNodePicture(QTreeWidgetItem *item, int picture, const QIcon &icon)
{
    if (!item)
        return;
    item->setData(0, TreePictureRole, picture);
    item->setIcon(0, icon);
}

ListRowItem::ListRowItem(QStringList texts, const int *alignments, int alignmentCount, QList<Value> values)
    : m_texts(std::move(texts)), m_alignments(alignments), m_alignmentCount(alignments ? alignmentCount : 0),
      m_values(std::move(values))
{
}

QVariant ListRowItem::data(int column, int role) const
{
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && column >= 0 && column < m_texts.size())
        return m_texts.at(column);
    for (const Value &v : m_values)
        if (v.Column == column && v.Role == role)
            return v.Data;
    if (role == Qt::TextAlignmentRole && column >= 0 && column < m_alignmentCount && m_alignments[column] != 0)
        return m_alignments[column];
    return QTreeWidgetItem::data(column, role);
}

void ListRowItem::setData(int column, int role, const QVariant &value)
{
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && column >= 0 && column < m_texts.size()) {
        m_texts[column] = value.toString();
    } else {
        bool found = false;
        for (Value &v : m_values) {
            if (v.Column == column && v.Role == role) {
                v.Data = value;
                found = true;
                break;
            }
        }
        // A row's own alignment is held beside the list's table.
        if (!found && role == Qt::TextAlignmentRole && column >= 0 && column < m_alignmentCount)
            m_values.push_back({column, role, value});
    }
    // The item's own store takes the value too: that tells the model and its
    // views of the change, cell and role, as for any item.
    QTreeWidgetItem::setData(column, role, value);
}

namespace {

class MeasuredHeaderView : public QHeaderView
{
public:
    explicit MeasuredHeaderView(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

    // The list asks its header to lay its sections out again after every
    // change of its rows; with nothing of the header's own changed (its
    // size, sections and their sizes), the sections stay as they are and
    // the header is not drawn again.
    void updateGeometries() override
    {
        if (Unchanged())
            return;
        QHeaderView::updateGeometries();
        m_layout = Now();
    }

protected:
    // A header that does not mark the chosen rows' sections shows nothing of
    // the list's current row and selection: it is not drawn again when they
    // change (a list's every refill clears and sets them).
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override
    {
        if (highlightSections())
            QHeaderView::currentChanged(current, previous);
    }
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override
    {
        if (highlightSections())
            QHeaderView::selectionChanged(selected, deselected);
    }

    bool event(QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::LayoutDirectionChange:
        case QEvent::ApplicationFontChange:
            m_sizes.clear();
            break;
        default:
            break;
        }
        return QHeaderView::event(event);
    }

    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        const QAbstractItemModel *source = model();
        if (source == nullptr || logicalIndex < 0)
            return QHeaderView::sectionSizeFromContents(logicalIndex);
        const auto data = [&](int role) { return source->headerData(logicalIndex, orientation(), role); };
        if (data(Qt::DecorationRole).isValid())
            return QHeaderView::sectionSizeFromContents(logicalIndex);
        Measured label;
        label.Text = data(Qt::DisplayRole);
        label.Font = data(Qt::FontRole);
        label.Hint = data(Qt::SizeHintRole);
        // Every label makes room for the sort mark while it is shown.
        label.Sort = !isSortIndicatorShown()                 ? 0
                   : sortIndicatorSection() != logicalIndex     ? 1
                   : sortIndicatorOrder() == Qt::AscendingOrder ? 2
                                                                : 3;
        label.HeaderFont = font();
        label.Style = style();
        if (logicalIndex < m_sizes.size()) {
            const Measured &known = m_sizes.at(logicalIndex);
            if (known.Size.isValid() && known.Sort == label.Sort && known.Style == label.Style
                && known.Text == label.Text && known.Font == label.Font && known.Hint == label.Hint
                && known.HeaderFont == label.HeaderFont)
                return known.Size;
        } else {
            m_sizes.resize(logicalIndex + 1);
        }
        label.Size = QHeaderView::sectionSizeFromContents(logicalIndex);
        m_sizes[logicalIndex] = label;
        return label.Size;
    }

private:
    struct Layout;
    Layout Now() const { return {size(), count(), hiddenSectionCount(), length(), offset(), stretchLastSection()}; }
    bool Unchanged() const { return Now() == m_layout && !HasContentsSizedSection(); }
    bool HasContentsSizedSection() const
    {
        for (int i = 0; i < count(); ++i)
            if (sectionResizeMode(i) == QHeaderView::ResizeToContents)
                return true;
        return false;
    }
    struct Layout
    {
        QSize Size;
        int Count = -1, Hidden = 0, Length = 0, Offset = 0;
        bool Stretch = false;
        bool operator==(const Layout &o) const
        {
            return Size == o.Size && Count == o.Count && Hidden == o.Hidden && Length == o.Length
                && Offset == o.Offset && Stretch == o.Stretch;
        }
    };
    Layout m_layout;
    struct Measured
    {
        QVariant Text, Font, Hint;
        int Sort = 0;
        QFont HeaderFont;
        const QStyle *Style = nullptr;
        QSize Size;
    };
    mutable QList<Measured> m_sizes;
};

class MeasuredCellDelegate : public QStyledItemDelegate
{
public:
    explicit MeasuredCellDelegate(QWidget *view) : QStyledItemDelegate(view) { view->installEventFilter(this); }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QVariant own = index.data(Qt::SizeHintRole);
        if (own.isValid())
            return qvariant_cast<QSize>(own);
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        Cell cell{opt.text,
                  opt.font,
                  opt.icon.isNull() ? 0 : opt.icon.cacheKey(),
                  opt.decorationSize,
                  int(opt.features),
                  int(opt.displayAlignment),
                  int(opt.decorationAlignment),
                  int(opt.textElideMode),
                  int(opt.checkState),
                  int(opt.viewItemPosition),
                  index.column(),
                  style,
                  {}};
        std::vector<Cell> &same = m_cells[cell.Text];
        for (const Cell &known : same)
            if (known.Same(cell))
                return known.Size;
        cell.Size = style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), widget);
        if (++m_count > 2048) {
            m_cells.clear();
            m_count = 1;
            m_cells[cell.Text].push_back(cell);
        } else {
            same.push_back(cell);
        }
        return cell.Size;
    }

    // A cell of one line of text, with an icon at its left at most, is drawn
    // as the style draws it with its text laid out once: the style lays out
    // every cell's text again at every painting, to place it and to draw
    // it. Any other cell (a check box, wrapped or multi-line text, a text
    // wider than its place, the focused or edited cell, a list drawn by a
    // style sheet or a style of its own, or from right to left) is left to
    // the style.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        const bool plain = !opt.text.isEmpty() && opt.direction == Qt::LeftToRight
            && opt.decorationPosition == QStyleOptionViewItem::Left
            && !opt.features.testFlag(QStyleOptionViewItem::WrapText)
            && !opt.features.testFlag(QStyleOptionViewItem::HasCheckIndicator)
            && !opt.state.testFlag(QStyle::State_HasFocus) && !opt.state.testFlag(QStyle::State_Editing)
            && !opt.text.contains(QChar::LineSeparator) && !opt.text.contains(QLatin1Char('\n'))
            && style == QApplication::style() && qApp->styleSheet().isEmpty();
        if (!plain) {
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
            return;
        }
        // The text's place as the style lays a cell out: the cell less the
        // icon and its margins, less the text's own margins.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const int icon = opt.features.testFlag(QStyleOptionViewItem::HasDecoration)
            ? opt.decorationSize.width() + 2 * margin
            : 0;
        const QRect place = opt.rect.adjusted(icon + margin, 0, -margin, 0);
        const QStaticText &text = LaidOut(opt.text, opt.font);
        const QSizeF size = text.size();
        if (size.width() > place.width()) {
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
            return;
        }
        // As the style draws a cell: the panel (a selected cell's highlight,
        // a background of the cell's own; the row's background is the
        // view's), the icon, then the text.
        opt.text.clear();
        painter->save();
        painter->setClipRect(opt.rect);
        if (opt.state.testFlag(QStyle::State_Selected) || opt.backgroundBrush.style() != Qt::NoBrush)
            style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
        if (icon > 0) {
            const QIcon::Mode mode = !opt.state.testFlag(QStyle::State_Enabled) ? QIcon::Disabled
                                   : opt.state.testFlag(QStyle::State_Selected) ? QIcon::Selected
                                                                                : QIcon::Normal;
            const QIcon::State open = opt.state.testFlag(QStyle::State_Open) ? QIcon::On : QIcon::Off;
            const QPixmap &picture =
                IconPicture(opt.icon, opt.decorationSize, painter->device()->devicePixelRatioF(), mode, open);
            const QRect iconPlace = QStyle::alignedRect(opt.direction, opt.decorationAlignment, opt.decorationSize,
                                                        QRect(opt.rect.x(), opt.rect.y(), icon, opt.rect.height()));
            painter->drawPixmap(QStyle::alignedRect(opt.direction, opt.decorationAlignment,
                                                    picture.deviceIndependentSize().toSize(), iconPlace),
                                picture);
        }
        const QPalette::ColorGroup group = !opt.state.testFlag(QStyle::State_Enabled) ? QPalette::Disabled
                                         : opt.state.testFlag(QStyle::State_Active)   ? QPalette::Normal
                                                                                      : QPalette::Inactive;
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(group, opt.state.testFlag(QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                             : QPalette::Text));
        // Placed as the style places a line: across within the place's
        // width, to the fraction of a pixel; down as a block of whole pixels.
        const Qt::Alignment across = QStyle::visualAlignment(opt.direction, opt.displayAlignment);
        const qreal room = place.width() - size.width();
        const qreal x = place.left() + (across.testFlag(Qt::AlignRight) ? room : across.testFlag(Qt::AlignHCenter) ? room / 2 : 0);
        const int y = QStyle::alignedRect(opt.direction, opt.displayAlignment & Qt::AlignVertical_Mask,
                                          QSize(place.width(), int(size.height())), place)
                          .top();
        painter->drawStaticText(QPointF(x, y), text);
        painter->restore();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::LocaleChange:
        case QEvent::LayoutDirectionChange:
        case QEvent::ApplicationFontChange:
            m_cells.clear();
            m_count = 0;
            m_texts.clear();
            m_pictures.clear();
            break;
        default:
            break;
        }
        // The view is watched for its changes only: the delegate's own filter
        // is for its editors.
        return watched == parent() ? false : QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    struct Cell
    {
        QString Text;
        QFont Font;
        qint64 Icon = 0;
        QSize DecorationSize;
        int Features = 0, Alignment = 0, DecorationAlignment = 0, Elide = 0, Check = 0, Position = 0, Column = 0;
        const QStyle *Style = nullptr;
        QSize Size;
        bool Same(const Cell &o) const
        {
            return Column == o.Column && Icon == o.Icon && Features == o.Features && Alignment == o.Alignment
                && DecorationAlignment == o.DecorationAlignment && Elide == o.Elide && Check == o.Check
                && Position == o.Position && Style == o.Style && DecorationSize == o.DecorationSize
                && Text == o.Text && Font == o.Font;
        }
    };
    // The text laid out in `font`, kept for the next painting.
    const QStaticText &LaidOut(const QString &text, const QFont &font) const
    {
        std::vector<std::pair<QFont, QStaticText>> &same = m_texts[text];
        for (const auto &known : same)
            if (known.first == font)
                return known.second;
        if (++m_textCount > 2048) {
            m_texts.clear();
            m_textCount = 1;
        }
        QStaticText laidOut(text);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
        laidOut.prepare(QTransform(), font);
        std::vector<std::pair<QFont, QStaticText>> &slot = m_texts[text];
        slot.emplace_back(font, laidOut);
        return slot.back().second;
    }

    // The icon's picture at `size` for the painter's pixel ratio, kept for
    // the next painting (the icon engine looks it up by a text key each time).
    const QPixmap &IconPicture(const QIcon &icon, const QSize &size, qreal ratio, QIcon::Mode mode,
                               QIcon::State state) const
    {
        if (m_pictures.size() > 256 && !m_pictures.contains(icon.cacheKey()))
            m_pictures.clear();
        std::vector<Picture> &same = m_pictures[icon.cacheKey()];
        for (const Picture &known : same)
            if (known.Size == size && known.Ratio == ratio && known.Mode == mode && known.State == state)
                return known.Pixmap;
        same.push_back({size, ratio, mode, state, icon.pixmap(size, ratio, mode, state)});
        return same.back().Pixmap;
    }
    struct Picture
    {
        QSize Size;
        qreal Ratio = 1;
        QIcon::Mode Mode = QIcon::Normal;
        QIcon::State State = QIcon::Off;
        QPixmap Pixmap;
    };

    mutable QHash<QString, std::vector<Cell>> m_cells;
    mutable int m_count = 0;
    mutable QHash<qint64, std::vector<Picture>> m_pictures;
    mutable QHash<QString, std::vector<std::pair<QFont, QStaticText>>> m_texts;
    mutable int m_textCount = 0;
};

} // namespace

void UseMeasuredCells(QTreeWidget *list)
{
    if (list != nullptr)
        list->setItemDelegate(new MeasuredCellDelegate(list));
}

void UseMeasuredHeader(QTreeWidget *list)
{
    if (list == nullptr)
        return;
    const QHeaderView *old = list->header();
    auto *header = new MeasuredHeaderView(list);
    header->setSectionsMovable(old->sectionsMovable());
    header->setSectionsClickable(old->sectionsClickable());
    header->setStretchLastSection(old->stretchLastSection());
    header->setCascadingSectionResizes(old->cascadingSectionResizes());
    header->setHighlightSections(old->highlightSections());
    header->setDefaultAlignment(old->defaultAlignment());
    header->setDefaultSectionSize(old->defaultSectionSize());
    header->setMinimumSectionSize(old->minimumSectionSize());
    header->setSortIndicatorShown(old->isSortIndicatorShown());
    // Hidden only when the list's header was hidden on purpose (a header not
    // shown yet counts as hidden too).
    if (old->testAttribute(Qt::WA_WState_ExplicitShowHide))
        header->setHidden(old->isHidden());
    list->setHeader(header);
}

void ReplaceTopLevelItems(QTreeWidget *list, const QList<QTreeWidgetItem *> &rows)
{
    if (!list) {
        qDeleteAll(rows);
        return;
    }
    if (QItemSelectionModel *selection = list->selectionModel())
        selection->clear();
    qDeleteAll(list->invisibleRootItem()->takeChildren());
    list->addTopLevelItems(rows);
}

void FillTreePlants(DbConnection &connection, QTreeWidget *tree, const QString &rootName, qint32 routeKey,
                    const QString &routeName)
{
    if (!tree)
        return;
    HierarchyBusyPointer busy;
    tree->clear();
    const TreeDateFilterState filter = TreeDateFilter;
    std::optional<QVector<HierarchyNodeRow>> plants;
    int reconnections = 0;
    while (true) {
        plants = ReadTreePlants(connection, routeKey, filter);
        if (plants)
            break;
        // The reconnection acts on the current database whichever
        // connection the tree reads.
        ReconnectCurrentDatabase();
        ++reconnections;
        if (reconnections >= 3)
            break;
    }
    QString text = reconnections >= 3 && !plants ? GetMessageText(QStringLiteral("No connection to"), 534) + QLatin1Char(' ')
                                                 : QString();
    text += rootName;
    if (routeKey != 0) {
        text += QStringLiteral(" - ") + routeName;
        if (filter.Enabled)
            text += QStringLiteral(" [") + ShortDate(filter.Day) + QLatin1Char(']');
    }
    QTreeWidgetItem *root = NewNode(QStringLiteral("R"), text,
                                    routeKey != 0 ? TreePicture::RouteRoot : TreePicture::DatabaseRoot);
    tree->addTopLevelItem(root);
    tree->setCurrentItem(root);
    if (plants && !plants->isEmpty()) {
        AddRows(tree, *plants, AlarmPicturesShown());
        tree->expandItem(root);
    }
}

void FillTreeMachines(DbConnection &connection, QTreeWidget *tree, qint32 plantKey, qint32 routeKey)
{
    if (!tree || plantKey == 0 || CurrentHasChildren(tree))
        return;
    HierarchyBusyPointer busy;
    if (auto machines = ReadTreeMachines(connection, plantKey, routeKey, TreeDateFilter))
        AddRows(tree, *machines, AlarmPicturesShown());
}

void FillTreePoints(DbConnection &connection, QTreeWidget *tree, qint32 machineKey, qint32 routeKey)
{
    if (!tree || machineKey == 0 || CurrentHasChildren(tree))
        return;
    HierarchyBusyPointer busy;
    if (auto points = ReadTreePoints(connection, machineKey, routeKey))
        AddRows(tree, *points, AlarmPicturesShown());
}

namespace {

// The band trees' rows of a machine: its vibration points alone, or every
// point with the directions and their enabled bands.
void LoadBandRows(DbConnection &connection, QTreeWidget *tree, qint32 machineKey, qint32 routeKey, bool definitions)
{
    if (!tree || machineKey == 0 || CurrentHasChildren(tree))
        return;
    HierarchyBusyPointer busy;
    auto points = ReadTreePoints(connection, machineKey, routeKey);
    if (!points)
        return;
    QVector<HierarchyNodeRow> rows;
    for (const HierarchyNodeRow &row : std::as_const(*points))
        if (definitions || row.Key.startsWith(QLatin1Char('S')))
            rows << row;
    // Bands go under the directions that are in the tree (those of the route).
    if (const auto bands = definitions ? ReadTreeBands(connection, machineKey) : QList<BandTreeRow>()) {
        for (const BandTreeRow &band : *bands) {
            HierarchyNodeRow row;
            row.Key = band.Key;
            row.ParentKey = band.ParentKey;
            row.Text = band.Text;
            row.Picture = band.Picture;
            rows << row;
        }
    }
    AddRows(tree, rows, AlarmPicturesShown());
}

} // namespace

void LoadBandPoints(DbConnection &connection, QTreeWidget *tree, qint32 machineKey, qint32 routeKey)
{
    LoadBandRows(connection, tree, machineKey, routeKey, false);
}

void LoadBandDefinitions(DbConnection &connection, QTreeWidget *tree, qint32 machineKey, qint32 routeKey)
{
    LoadBandRows(connection, tree, machineKey, routeKey, true);
}

void FillTreeDirections(DbConnection &connection, qint32 pointKey, QTreeWidget *tree)
{
    if (!tree)
        return;
    if (auto directions = ReadTreeDirections(connection, pointKey))
        AddRows(tree, *directions, false);
}

void SetTreeAlarmIcons(DbConnection &connection, QTreeWidget *tree)
{
    if (!tree || !AlarmPicturesShown())
        return;
    // One read per table for all nodes of that level, not one per node.
    QHash<QChar, QVector<qint32>> keysOfTable;
    QVector<QPair<QTreeWidgetItem *, QPair<QChar, qint32>>> nodes;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QChar letter;
        qint32 key = 0;
        if (!ParseTreeNodeKey(TreeNodeKeyOf(*it), &letter, &key) || !TreeLetterTable(letter, nullptr, nullptr))
            continue;
        const QChar table = (letter == QLatin1Char('H') || letter == QLatin1Char('T') || letter == QLatin1Char('Z'))
            ? QLatin1Char('S')
            : letter;
        keysOfTable[table] << key;
        nodes << qMakePair(*it, qMakePair(letter, key));
    }
    QHash<QChar, QHash<qint32, AlarmStateRow>> states;
    for (auto it = keysOfTable.cbegin(); it != keysOfTable.cend(); ++it) {
        if (auto read = ReadAlarmStates(connection, it.key(), it.value()))
            states.insert(it.key(), *read);
    }
    for (const auto &node : nodes) {
        const QChar letter = node.second.first;
        const QChar table = (letter == QLatin1Char('H') || letter == QLatin1Char('T') || letter == QLatin1Char('Z'))
            ? QLatin1Char('S')
            : letter;
        const auto tableStates = states.constFind(table);
        if (tableStates == states.cend())
            continue;
        const auto row = tableStates->constFind(node.second.second);
        if (row == tableStates->cend())
            continue;
        const int picture = AlarmStatePicture(letter, row->State, row->TriaxialNo);
        if (picture > 0)
            SetTreeNodePicture(node.first, picture);
    }
}

bool SaveTreeOrder(DbConnection &connection, QTreeWidget *tree)
{
    if (!tree)
        return false;
    QTreeWidgetItem *current = tree->currentItem();
    QChar letter;
    qint32 key = 0;
    if (!current || !ParseTreeNodeKey(TreeNodeKeyOf(current), &letter, &key)
        || !TreeLetterTable(letter, nullptr, nullptr))
        return false;
    QVector<qint32> keys;
    QTreeWidgetItem *parent = current->parent();
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *sibling = parent ? parent->child(i) : tree->topLevelItem(i);
        QChar siblingLetter;
        qint32 siblingKey = 0;
        if (!ParseTreeNodeKey(TreeNodeKeyOf(sibling), &siblingLetter, &siblingKey))
            continue;
        keys << siblingKey;
    }
    return SaveSiblingOrder(connection, letter, keys);
}

void FillDirectionList(DbConnection &connection, QTreeWidget *list, qint32 machineKey, qint32 routeKey)
{
    if (!list)
        return;
    HierarchyBusyPointer busy;
    list->clear();
    list->setColumnCount(2);
    list->setHeaderLabels({GetMessageText(QStringLiteral("Selected directions"), 535), QStringLiteral("Order")});
    list->setRootIsDecorated(false);
    list->setColumnWidth(0, list->width() * 9 / 10);
    list->setColumnWidth(1, 0);
    list->setColumnHidden(1, true);
    if (machineKey == 0)
        return;
    auto rows = ReadDirectionListRows(connection, machineKey, routeKey);
    if (!rows)
        return;
    for (const DirectionListRow &row : *rows) {
        QTreeWidgetItem *item = NewNode(row.Key, row.Text, row.Picture);
        item->setText(1, row.Order);
        list->addTopLevelItem(item);
    }
    list->sortItems(1, Qt::AscendingOrder);
    if (list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(0));
}

bool FillGearPointCombo(DbConnection &connection, qint32 machineKey, qint32 excludedPointId, QComboBox *combo)
{
    if (!combo)
        return false;
    combo->clear();
    auto points = ReadMachinePointNames(connection, machineKey);
    if (!points || points->isEmpty())
        return false;
    for (const MachinePointName &point : *points) {
        if (point.PointID != excludedPointId)
            combo->addItem(point.Name, point.PointID);
    }
    return true;
}

namespace {

const char *const kGraphNodeCounter = "GraphNodeCounter";

// Gives a node of the graphic overview's tree its clear check box and the
// next index of the tree's counter.
void PrepareGraphNode(QTreeWidget *tree, QTreeWidgetItem *item)
{
    const int index = tree->property(kGraphNodeCounter).toInt() + 1;
    tree->setProperty(kGraphNodeCounter, index);
    item->setData(0, GraphNodeIndexRole, index);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
}

void AddGraphRows(QTreeWidget *tree, const QVector<HierarchyNodeRow> &rows)
{
    AddRows(tree, rows, false, [tree](QTreeWidgetItem *item) { PrepareGraphNode(tree, item); });
}

} // namespace

int GraphNodeIndex(const QTreeWidgetItem *item)
{
    return item ? item->data(0, GraphNodeIndexRole).toInt() : 0;
}

QTreeWidgetItem *FindGraphNode(const QTreeWidget *tree, int index)
{
    if (!tree || index <= 0)
        return nullptr;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it) {
        if (GraphNodeIndex(*it) == index)
            return *it;
    }
    return nullptr;
}

void FillGraphTreePlants(DbConnection &connection, QTreeWidget *tree, const QString &rootText)
{
    if (!tree)
        return;
    HierarchyBusyPointer busy;
    const std::optional<QVector<HierarchyNodeRow>> plants = ReadTreePlants(connection, 0, TreeDateFilterState());
    tree->clear();
    tree->setProperty(kGraphNodeCounter, 0);
    const QString prefix =
        plants ? QString() : GetMessageText(QStringLiteral("No connection to"), 534) + QLatin1Char(' ');
    QTreeWidgetItem *root = NewNode(QStringLiteral("R"), prefix + rootText, GraphTreePicture::Root);
    PrepareGraphNode(tree, root);
    tree->addTopLevelItem(root);
    tree->setCurrentItem(root);
    if (plants && !plants->isEmpty()) {
        AddGraphRows(tree, *plants);
        tree->expandItem(root);
    }
}

void FillGraphTreeMachines(DbConnection &connection, QTreeWidget *tree, qint32 plantId)
{
    if (!tree || plantId == 0 || CurrentHasChildren(tree))
        return;
    HierarchyBusyPointer busy;
    if (auto machines = ReadTreeMachines(connection, plantId, 0, TreeDateFilterState()))
        AddGraphRows(tree, *machines);
}

void FillGraphTreePoints(DbConnection &connection, QTreeWidget *tree, qint32 machineId)
{
    if (!tree || machineId == 0 || CurrentHasChildren(tree))
        return;
    HierarchyBusyPointer busy;
    if (auto points = ReadGraphTreePoints(connection, machineId))
        AddGraphRows(tree, *points);
}
