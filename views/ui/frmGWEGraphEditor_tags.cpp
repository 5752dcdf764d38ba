// The graphic overview editor's tags on the picture: placing and removing them
// from the tree, the level shown with its tags and picture, dragging tags and
// their line handles, and the picture area that draws them.

#include "views/ui/frmGWEGraphEditor.h"

#include "alarms/ui/ctrlAlarmnou.h"
#include "common/commandbarcontrol.h"
#include "common/messages.h"
#include "common/ui/GCommonDialog.h"
#include "common/ui/warning.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/hierarchykeys.h"
#include "database/hierarchypicture.h"
#include "database/ui/hierarchytreewidget.h"
#include "reports/ui/editorcommands.h"
#include "views/ui/frmGWEGraphEditor_parts.h"
#include "views/ui/frmGWESelectPicture.h"

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

using namespace graph_editor_detail;

namespace {

// 135 twips is 9 screen pixels at kTw = 15.
constexpr double kHandleSize = 135.0; // twips

// Keeps about seven significant digits and uses the default locale. Numbers() reads with the same
// locale, so a decimal comma written here is understood again there.
QString Number(double value)
{
    return QLocale().toString(static_cast<float>(value), 'g', 7);
}

// Splits a geometry text into its numbers; empty when one is no number.
QVector<double> Numbers(const QString &text, int count)
{
    // "0.25#0.5" with count 2 gives 0.25 and 0.5; the same text with count 4 gives an empty list.
    // An empty text splits into one part, so it is refused by the size check too, and callers test
    // isEmpty() before indexing.
    const QStringList parts = text.split(QLatin1Char('#'));
    if (parts.size() != count)
        return {};
    QVector<double> values;
    for (const QString &part : parts) {
        bool ok = false;
        const float v = QLocale().toFloat(part, &ok);
        if (!ok)
            return {};
        values << v;
    }
    return values;
}

// Does nothing while there is no window opener.
void PopUp(const QString &band)
{
    if (WindowOpener *opener = TheWindowOpener())
        opener->PopUpBand(band);
}

} // namespace

// ---------------------------------------------------------------- placing and removing

void frmGWEGraphEditor::NodeCheck(QTreeWidgetItem *node)
{
    // A node with letter R never gets as far as the tag code below; its mark is asked back to
    // checked.
    if (KeyLetter(node) == QLatin1Char('R')) {
        QueueCheckMark(true);
        return;
    }
    m_tree->setCurrentItem(node);
    // A check on a node other than the one last clicked counts as a click on it, not as an order
    // to add or remove a tag. m_tags is read after the click handler has run, so the mark follows
    // the tags present by then. SameText compares captions and is false when either node is null.
    if (!SameText(node, m_lastNodeClick)) {
        TvData_NodeClick(node);
        QueueCheckMark(m_tags.contains(GraphNodeIndex(node)));
        return;
    }
    const bool checked = node->checkState(0) == Qt::Checked;
    const int kind = GraphicKindOfLetter(KeyLetter(node));
    bool lower = false;
    // Only unchecking asks the database whether tags exist below this item. If that question
    // fails, nothing is deleted and the node is to stay checked.
    if (!checked) {
        const DbResult<bool> has = HasLowerLevelTags(Db(), kind, KeyNumber(node));
        if (!has) {
            ShowWarning(this, GetMessageText(QStringLiteral("Operation failed!"), 1027) + QLatin1Char('\n')
                                  + DbErrorText(has.Error()));
            QueueCheckMark(true);
            return;
        }
        lower = *has;
    }
    if (checked || !lower) {
        m_currentTagIndex = GraphNodeIndex(node);
        if (checked) {
            // The index of the first sibling lets AddTag stagger new tags. A tag belongs on the
            // picture of its node's parent, so nothing is added while another level is shown.
            QTreeWidgetItem *parent = node->parent();
            const int firstIndex = parent && parent->childCount() > 0 ? GraphNodeIndex(parent->child(0)) : 0;
            if (!SameText(parent, m_lastNodeShow))
                return;
            // An x of -1 tells AddTag that no place was chosen.
            AddTag(node, firstIndex, QPointF(-1, -1));
        } else {
            DeleteTagOf(node);
            m_tree->collapseItem(node);
            if (!SameText(m_lastNodeShow, m_lastNodeBold))
                RefreshPicture();
        }
        return;
    }
    ShowWarning(this,
                GetMessageText(QStringLiteral("This item can't be unchecked"), 2008) + QStringLiteral("\r\n")
                    + GetMessageText(QStringLiteral("because there is still information at lower levels"), 137) + QStringLiteral(" !"),
                QStringLiteral("Graph Editor"));
    QueueCheckMark(true);
}

// Puts a lamp, a line and a handle on the picture first, then stores them, and takes them off
// again if the write fails. Positions are worked out in twips but stored as fractions of the
// picture area, so they hold at any window size. At place.x() == -1 the tag is staggered by its
// distance from firstIndex; otherwise place is the lamp's top left corner and firstIndex is not
// used.
void frmGWEGraphEditor::AddTag(QTreeWidgetItem *node, int firstIndex, QPointF place)
{
    QTreeWidgetItem *parent = node ? node->parent() : nullptr;
    if (!parent)
        return;
    const QChar parentLetter = KeyLetter(parent);
    const qint32 parentKey = KeyNumber(parent);
    const int kind = GraphicKindOfLetter(KeyLetter(node));
    const int level = parentLetter == QLatin1Char('R') ? 1 : parentLetter == QLatin1Char('I') ? 2 : 3;
    const bool fits = (level == 1 && kind == GraphicKind::Plant) || (level == 2 && kind == GraphicKind::Machine)
        || (level == 3 && (kind == GraphicKind::Direction || kind == GraphicKind::ManualPoint));
    const int index = GraphNodeIndex(node);
    // Indexes up to 1 never carry a tag, which leaves 0 free to mean "no handle" in HandleAt. An
    // item already on the picture gets no second tag; NewTagControls relies on this, as it would
    // otherwise replace the lamp in the existing entry.
    if (!fits || index <= 1 || m_tags.contains(index))
        return;
    // The settings of the picture the tag goes on; the database picture's row
    // is made with the first plant tag, lines on.
    const auto settings = ReadGraphicPictureSettings(Db(), level, parentKey);
    if (!settings) {
        ReportFailure(WriteOutcome::Failed(DbErrorText(settings.Error())));
        QueueCheckMark(false);
        return;
    }
    GraphicPictureSettings s;
    if (settings->has_value())
        s = **settings;
    else if (level == 1)
        s.LinesShown = true;
    // A size or line width of zero, as when there is no settings row, becomes 1.
    if (s.LabelSize == 0)
        s.LabelSize = 1;
    if (s.LineWidth == 0)
        s.LineWidth = 1;

    // The divisions by w and h below need an area with a size. The test stands before
    // NewTagControls, so leaving here leaves no half-made tag behind.
    const QSizeF area = Picture2InnerSize();
    const double w = area.width(), h = area.height();
    if (w <= 0 || h <= 0)
        return;
    Tag *tag = NewTagControls(index);
    ctrlAlarmnou *lamp = tag->Lamp;
    double left = place.x(), top = place.y();
    // Each index step above the first sibling moves the tag 5% right and 5% down. With firstIndex
    // 10 and index 12, k is 2 and the tag starts at 10% of the width and height.
    if (place.x() == -1) {
        const int k = index - firstIndex;
        left = k * 0.05 * w;
        top = k * 0.05 * h;
    }
    lamp->setHierarchy(kind);
    lamp->setId(KeyNumber(node));
    lamp->raise();
    lamp->setAlarmCode(1);
    lamp->setAlarmCaption(node->text(0));
    lamp->setSizeType(s.LabelSize);
    lamp->Deseneaza();
    lamp->show();
    // The size is read after Deseneaza() and before the scale factor is set. The line's start
    // further down asks for the size again, so it takes in any change the scale makes. The limits
    // here push a tag that would stick out over an edge back onto the picture.
    const double lw = LampWidth(*tag), lh = LampHeight(*tag);
    if (left < 0)
        left = 0;
    if (left + lw > w)
        left = w - lw;
    if (top < 0)
        top = 0;
    if (top + lh > h)
        top = h - lh;
    // With an area 9600 twips wide, a left of 2400 is stored as 0.25.
    GraphicTagGeometry g;
    g.LabelTop = float(top / h);
    g.LabelLeft = float(left / w);
    lamp->setScaleFactor(LampScale());
    PlaceLamp(*tag, left, top);
    // The lamp's own back style and colour are stored with the tag, so CreateTag can give them
    // back to the lamp when the level is loaded again.
    g.BackStyle = lamp->BackStyle();
    g.BackColor = FromColor(lamp->BackColorImage());
    TagLine &line = tag->Line;
    // A new line starts at the lamp's centre and runs straight up or down to half the picture's
    // height.
    line.X1 = left + LampWidth(*tag) / 2;
    line.Y1 = top + LampHeight(*tag) / 2;
    line.X2 = line.X1;
    line.Y2 = h / 2;
    line.BorderWidth = s.LineWidth;
    line.BorderColor = s.LineColor;
    g.LineX1 = float(line.X1 / w);
    g.LineX2 = float(line.X2 / w);
    g.LineY1 = float(line.Y1 / h);
    g.LineY2 = float(line.Y2 / h);
    // The texts hold the same fractions that go to the database. ShowPic places the tag from them
    // after each resize, so they must be kept in step with the geometry.
    tag->LampTag = Number(g.LabelLeft) + QLatin1Char('#') + Number(g.LabelTop);
    line.Tag = Number(g.LineX1) + QLatin1Char('#') + Number(g.LineY1) + QLatin1Char('#') + Number(g.LineX2)
        + QLatin1Char('#') + Number(g.LineY2);
    // The handle is centred on the line's free end, 67.5 twips to each side.
    tag->Handle.Rect = QRectF(line.X2 - kHandleSize / 2, line.Y2 - kHandleSize / 2, kHandleSize, kHandleSize);
    tag->Handle.BackColor = s.LineColor;

    const qint32 itemKey = KeyNumber(node);
    WriteOutcome outcome;
    // The fits test above let four kinds through, so the default branch can only be a manual
    // point. A plant is stored without a parent key, since level 1 has a single picture.
    switch (kind) {
    case GraphicKind::Plant:
        outcome = AddPlantTag(Db(), itemKey, node->text(0), g);
        break;
    case GraphicKind::Machine:
        outcome = AddMachineTag(Db(), parentKey, itemKey, node->text(0), g);
        break;
    case GraphicKind::Direction:
        outcome = AddDirectionTag(Db(), parentKey, itemKey, node->text(0), g);
        break;
    default:
        outcome = AddManualPointTag(Db(), parentKey, itemKey, node->text(0), g);
        break;
    }
    if (!outcome.IsWritten()) {
        // Nothing was stored: no tag stays on the picture and the node shows it.
        RemoveTag(index);
        ReportFailure(outcome);
        QueueCheckMark(false);
        return;
    }
    // Both calls can make the tree emit itemChanged at once. m_settingCheck is up around them to
    // tell these changes from the user's own. The copy under kKnownCheckRole must always be set
    // together with the mark.
    m_settingCheck = true;
    node->setCheckState(0, Qt::Checked);
    node->setData(0, kKnownCheckRole, Qt::Checked);
    m_settingCheck = false;
    EnableTagTools(true);
    // Line and handle follow the picture's setting, once the tag is known to be stored.
    line.Visible = s.LinesShown;
    tag->Handle.Visible = s.LinesShown;
    lamp->show();
    m_picture2->update();
}

// The database goes first: if the delete fails, the tag stays on the picture and the node is to
// stay checked. The picture and the mark change only after the row is gone, and the tag tools go
// off with the last tag.
void frmGWEGraphEditor::DeleteTagOf(QTreeWidgetItem *node)
{
    const int kind = GraphicKindOfLetter(KeyLetter(node));
    if (kind == 0)
        return;
    const WriteOutcome outcome = DeleteTag(Db(), kind, KeyNumber(node));
    if (!outcome.IsWritten()) {
        ReportFailure(outcome);
        QueueCheckMark(true);
        return;
    }
    RemoveTag(GraphNodeIndex(node));
    m_settingCheck = true;
    node->setCheckState(0, Qt::Unchecked);
    node->setData(0, kKnownCheckRole, Qt::Unchecked);
    m_settingCheck = false;
    if (m_tags.isEmpty())
        EnableTagTools(false);
}

void frmGWEGraphEditor::Picture2_DragDrop(QPointF twips)
{
    // A drop counts only when m_treeDragStarted is set; the flag is cleared afterwards, whether or
    // not AddTag placed a tag.
    if (!m_treeDragStarted)
        return;
    QTreeWidgetItem *node = SelectedNode();
    m_currentTagIndex = GraphNodeIndex(node);
    AddTag(node, 0, twips);
    m_treeDragStarted = false;
}

void frmGWEGraphEditor::Picture2_MouseDown(Qt::MouseButton button, QPointF)
{
    if (button != Qt::RightButton)
        return;
    // The target is set before the menu opens: 2 for the picture, 1 for a tag.
    ColorMenuTarget = 2;
    PopUp(QStringLiteral("popPicture2"));
}

void frmGWEGraphEditor::cmdTagProp_Click()
{
    ColorMenuTarget = 1;
    PopUp(QStringLiteral("popGWETags"));
}

void frmGWEGraphEditor::cmdColor_Click()
{
    ColorMenuTarget = 2;
    PopUp(QStringLiteral("popPicture2"));
}

// ---------------------------------------------------------------- levels and tags

ctrlAlarmnou *frmGWEGraphEditor::Alarm(int index) const
{
    const auto it = m_tags.constFind(index);
    return it == m_tags.constEnd() ? nullptr : it->Lamp.data();
}

QRectF frmGWEGraphEditor::LampRect(int index) const
{
    const auto it = m_tags.constFind(index);
    if (it == m_tags.constEnd() || !it->Lamp)
        return {};
    return QRectF(it->Left, it->Top, LampWidth(*it), LampHeight(*it));
}

QString frmGWEGraphEditor::LampTag(int index) const
{
    // value() does not add an entry for an unknown index, as operator[] would; the text then comes
    // from a default Tag.
    return m_tags.value(index).LampTag;
}

const frmGWEGraphEditor::TagLine *frmGWEGraphEditor::LiN(int index) const
{
    // The pointer leads into m_tags. Use it at once and do not keep it over a change to the map,
    // such as a refresh of the picture.
    const auto it = m_tags.constFind(index);
    return it == m_tags.constEnd() ? nullptr : &it->Line;
}

const frmGWEGraphEditor::TagHandle *frmGWEGraphEditor::ShP(int index) const
{
    const auto it = m_tags.constFind(index);
    return it == m_tags.constEnd() ? nullptr : &it->Handle;
}

double frmGWEGraphEditor::LampWidth(const Tag &tag) const
{
    // Widget sizes are in pixels and all tag geometry is in twips. A tag without a lamp counts as
    // having no size.
    return tag.Lamp ? tag.Lamp->width() * kTw : 0;
}

double frmGWEGraphEditor::LampHeight(const Tag &tag) const
{
    return tag.Lamp ? tag.Lamp->height() * kTw : 0;
}

float frmGWEGraphEditor::LampScale() const
{
    // The scale is 1 when the picture is 1024 pixels wide; at 512 pixels it is 0.5.
    return static_cast<float>(Picture2InnerSize().width() / (kTw * 1024));
}

// The exact twips stay in the tag and only the widget is rounded to whole pixels: 100 twips is
// 6.67 pixels, so the lamp moves to 7. Fractions are computed from Left and Top, not from the
// widget, so rounding does not add up over many moves.
void frmGWEGraphEditor::PlaceLamp(Tag &tag, double left, double top)
{
    tag.Left = left;
    tag.Top = top;
    if (tag.Lamp)
        tag.Lamp->move(int(std::lround(left / kTw)), int(std::lround(top / kTw)));
}

// The index must not be in m_tags yet: AddTag checks this and CreateTag removes the old tag first.
// The lamp stays hidden until the caller has set it up.
frmGWEGraphEditor::Tag *frmGWEGraphEditor::NewTagControls(int index)
{
    Tag &tag = m_tags[index];
    auto *lamp = new ctrlAlarmnou(m_picture2);
    lamp->setObjectName(QStringLiteral("Alarm%1").arg(index));
    lamp->hide();
    lamp->installEventFilter(this);
    // The caption is an object of its own with its own mouse events, so both are watched and both
    // lead back to the same index in m_lampOf.
    lamp->Caption()->installEventFilter(this);
    m_lampOf.insert(lamp, index);
    m_lampOf.insert(lamp->Caption(), index);
    tag.Lamp = lamp;
    return &tag;
}

void frmGWEGraphEditor::RemoveTag(int index)
{
    const auto it = m_tags.find(index);
    if (it == m_tags.end())
        return;
    // The lookup entries go before the lamp does, so m_lampOf keeps no pointer to a deleted
    // object. deleteLater() lets an event handler of this lamp that is still running finish;
    // hide() takes it off the screen at once.
    if (ctrlAlarmnou *lamp = it->Lamp) {
        m_lampOf.remove(lamp);
        m_lampOf.remove(lamp->Caption());
        lamp->hide();
        lamp->deleteLater();
    }
    m_tags.erase(it);
    m_picture2->update();
}

void frmGWEGraphEditor::UnloadAllTags()
{
    // The keys are copied first because RemoveTag erases from m_tags.
    const QList<int> indexes = m_tags.keys();
    for (int index : indexes)
        RemoveTag(index);
}

// The way back from AddTag: stored fractions times the area give twips, so 0.25 on a 9600 wide
// area is 2400. Nothing is written to the database here.
void frmGWEGraphEditor::CreateTag(const GraphicTag &row, const GraphicPictureSettings &settings, int index)
{
    RemoveTag(index); // a second row for one item: the row read last shows
    const QSizeF area = Picture2InnerSize();
    const double w = area.width(), h = area.height();
    Tag *tag = NewTagControls(index);
    ctrlAlarmnou *lamp = tag->Lamp;
    PlaceLamp(*tag, row.LabelLeft * w, row.LabelTop * h);
    lamp->setHierarchy(row.Kind);
    lamp->setId(row.ItemId);
    tag->LampTag = Number(row.LabelLeft) + QLatin1Char('#') + Number(row.LabelTop);
    lamp->setAlarmCode(1);
    lamp->setBackStyle(row.BackStyle);
    lamp->setBackColorImage(ToColor(row.BackColor));
    lamp->setSizeType(settings.LabelSize);
    lamp->setAlarmCaption(row.Caption);
    lamp->Deseneaza();
    lamp->show();
    lamp->raise();
    TagLine &line = tag->Line;
    line.X1 = row.LineX1 * w;
    line.X2 = row.LineX2 * w;
    line.Y1 = row.LineY1 * h;
    line.Y2 = row.LineY2 * h;
    line.BorderWidth = settings.LineWidth;
    line.Tag = Number(row.LineX1) + QLatin1Char('#') + Number(row.LineY1) + QLatin1Char('#') + Number(row.LineX2)
        + QLatin1Char('#') + Number(row.LineY2);
    line.BorderColor = settings.LineColor;
    line.Visible = settings.LinesShown;
    tag->Handle.Rect = QRectF(line.X2 - kHandleSize / 2, line.Y2 - kHandleSize / 2, kHandleSize, kHandleSize);
    tag->Handle.BackColor = settings.LineColor;
    tag->Handle.Visible = settings.LinesShown;
}

void frmGWEGraphEditor::ShowLevel(int level, qint32 key)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const DbResult<GraphicLevelRecords> records = ReadGraphicLevel(Db(), level, key);
    QApplication::restoreOverrideCursor();
    // A failed read and a level without a picture row end alike: no background and no tag tools.
    // RefreshPicture has already unloaded the former level's tags, so an empty picture remains.
    if (!records || !records->HasPictureRow) {
        m_picture3 = QImage();
        EnableTagTools(false);
        return;
    }
    CheckLabelSizeTool(records->Settings.LabelSize);
    m_picture3 = LoadPictureFromField(records->Picture, PictureSize::Whole);
    EnableTagTools(!records->Tags.isEmpty());
    for (const GraphicTag &row : records->Tags) {
        QTreeWidgetItem *node = FindTreeNode(m_tree, row.NodeKey());
        const int index = GraphNodeIndex(node);
        if (index <= 1)
            continue; // an item the tree does not list
        m_settingCheck = true;
        node->setCheckState(0, Qt::Checked);
        node->setData(0, kKnownCheckRole, Qt::Checked);
        m_settingCheck = false;
        CreateTag(row, records->Settings, index);
    }
}

void frmGWEGraphEditor::RefreshPicture()
{
    if (!m_formLoaded || !m_lastNodeBold)
        return;
    const QChar letter = KeyLetter(m_lastNodeBold);
    const bool level = letter == QLatin1Char('R') || letter == QLatin1Char('I') || letter == QLatin1Char('M');
    if (level) {
        UnloadAllTags();
        if (letter == QLatin1Char('I'))
            ShowLevel(2, KeyNumber(m_lastNodeBold));
        else if (letter == QLatin1Char('M'))
            ShowLevel(3, KeyNumber(m_lastNodeBold));
        else
            ShowLevel(1, 0);
    }
    m_lastNodeShow = m_lastNodeBold;
    if (level)
        ShowPic();
}

void frmGWEGraphEditor::ShowPic()
{
    // The last tag's line speaks for all of them, as lines are shown or hidden together. Without
    // tags the answer is false.
    const bool linesShown = !m_tags.isEmpty() && m_tags.last().Line.Visible;
    for (Tag &tag : m_tags) {
        if (tag.Lamp)
            tag.Lamp->hide();
    }
    // 4:3 inside the viewport.
    const double w1 = m_picture1->width() * kTw, h1 = m_picture1->height() * kTw;
    // A viewport of 1000 by 600 gives 800 by 600. One of 800 by 700 first gives 933 by 700, which
    // is too wide, so the last step brings it to 800 by 600.
    double w2 = 0, h2 = 0;
    if (w1 >= h1) {
        h2 = h1;
        w2 = h2 * 4 / 3;
    } else {
        w2 = w1;
        h2 = w2 * 3 / 4;
    }
    if (w2 > w1) {
        w2 = w1;
        h2 = w1 * 0.75;
    }
    m_picture2->resize(int(std::lround(w2 / kTw)), int(std::lround(h2 / kTw)));
    RepaintPicture2();
    // Read after the resize, since the fractions below must be multiplied by the new size.
    const QSizeF area = Picture2InnerSize();
    const float scale = LampScale();
    for (Tag &tag : m_tags) {
        // A text that cannot be read leaves the tag where it was.
        const QVector<double> lamp = Numbers(tag.LampTag, 2);
        if (!lamp.isEmpty())
            PlaceLamp(tag, lamp[0] * area.width(), lamp[1] * area.height());
        if (tag.Lamp)
            tag.Lamp->setScaleFactor(scale);
        const QVector<double> line = Numbers(tag.Line.Tag, 4);
        if (!line.isEmpty()) {
            tag.Line.X1 = line[0] * area.width();
            tag.Line.Y1 = line[1] * area.height();
            tag.Line.X2 = line[2] * area.width();
            tag.Line.Y2 = line[3] * area.height();
        }
        // Only the corner moves: the handle keeps its size at any scale.
        tag.Handle.Rect.moveTo(tag.Line.X2 - kHandleSize / 2, tag.Line.Y2 - kHandleSize / 2);
    }
    for (Tag &tag : m_tags) {
        if (tag.Lamp)
            tag.Lamp->show();
        tag.Line.Visible = linesShown;
        tag.Handle.Visible = linesShown;
    }
    if (m_gridShown)
        ShowGrid();
    m_picture2->update();
}

void frmGWEGraphEditor::RepaintPicture2()
{
    // Half the spare space goes on each side, rounded down to a pixel: 1001 against 800 leaves
    // 201, so left is 100.
    const int left = static_cast<int>(std::nearbyint(double(m_picture1->width() - m_picture2->width()))) / 2;
    const int top = static_cast<int>(std::nearbyint(double(m_picture1->height() - m_picture2->height()))) / 2;
    m_picture2->move(left, top);
    m_picture2->update();
}

void frmGWEGraphEditor::HighlightLamp(int index)
{
    // The formerly active tag may have been removed since; Alarm() then gives null and only the
    // new one is lit.
    if (ctrlAlarmnou *old = Alarm(m_activeTagIndex))
        old->BaraDezActiva();
    m_activeTagIndex = index;
    if (ctrlAlarmnou *lamp = Alarm(index))
        lamp->BaraActiva();
}

// ---------------------------------------------------------------- moving tags

void frmGWEGraphEditor::Alarm_MouseDown(int index, Qt::MouseButton button, QPoint globalPixels)
{
    HighlightLamp(index);
    if (QTreeWidgetItem *node = FindGraphNode(m_tree, index)) {
        // The pressed tag's node becomes current without the tree emitting signals, so slots
        // connected to its selection do not run during the press.
        const QSignalBlocker block(m_tree);
        m_tree->setCurrentItem(node);
    }
    if (button == Qt::LeftButton) {
        // Global positions are used because the lamp moves along with the pointer, which would
        // shift positions relative to it.
        m_prevCursorPos = globalPixels;
        m_tagDragging = true;
        setCursor(Qt::SizeAllCursor);
    } else if (button == Qt::RightButton) {
        ColorMenuTarget = 1;
        PopUp(QStringLiteral("popGWETags"));
    }
}

void frmGWEGraphEditor::Alarm_MouseMove(int index, QPoint globalPixels)
{
    if (!m_tagDragging || !m_tags.contains(index))
        return;
    Tag &tag = m_tags[index];
    const QSizeF area = Picture2InnerSize();
    const double lw = LampWidth(tag), lh = LampHeight(tag);
    // Four pixels to the right add 60 twips. The result is then held inside the picture.
    double left = tag.Left + (globalPixels.x() - m_prevCursorPos.x()) * kTw;
    double top = tag.Top + (globalPixels.y() - m_prevCursorPos.y()) * kTw;
    if (left < 0)
        left = 0;
    if (left > area.width() - lw)
        left = area.width() - lw;
    if (top < 0)
        top = 0;
    if (top > area.height() - lh)
        top = area.height() - lh;
    PlaceLamp(tag, left, top);
    // The line's start follows the lamp's centre; its free end stays where it is.
    tag.Line.X1 = left + lw / 2;
    tag.Line.Y1 = top + lh / 2;
    RenewGeometryTexts(tag);
    m_prevCursorPos = globalPixels;
    m_picture2->update();
}

void frmGWEGraphEditor::Alarm_MouseUp(int index)
{
    const QSizeF area = Picture2InnerSize();
    // An area without an inner size has no fractions to store.
    if (m_tagDragging && m_tags.contains(index) && !area.isEmpty()) {
        // The flag falls before saving, so mouse moves arriving while a failure message is open do
        // not drag the tag on. A press and release without a move saves as well.
        m_tagDragging = false;
        const Tag &tag = m_tags[index];
        // Only the label and the line's start are filled in, as dragging a lamp does not change
        // the line's end.
        GraphicTagChange change;
        change.LineX1 = float(tag.Line.X1 / area.width());
        change.LineY1 = float(tag.Line.Y1 / area.height());
        change.LabelLeft = float(tag.Left / area.width());
        change.LabelTop = float(tag.Top / area.height());
        SaveTagChange(index, change);
    }
    m_tagDragging = false;
    unsetCursor();
}

void frmGWEGraphEditor::Alarm_DblClick(int index)
{
    ctrlAlarmnou *lamp = Alarm(index);
    // These two kinds sit on level 3, and RefreshPicture has no deeper level to open for them.
    if (!lamp || lamp->Hierarchy() == GraphicKind::Direction || lamp->Hierarchy() == GraphicKind::ManualPoint)
        return;
    QTreeWidgetItem *node = FindGraphNode(m_tree, index);
    if (!node)
        return;
    m_tree->setCurrentItem(node);
    TvData_NodeClick(node);
    if (node->childCount() > 0)
        tvdata_Expand(node);
}

void frmGWEGraphEditor::ShP_MouseDown(int, Qt::MouseButton button, QPoint globalPixels)
{
    if (button != Qt::LeftButton)
        return;
    m_prevCursorPos = globalPixels;
    // Handles have a drag flag of their own, so a handle drag never moves a lamp.
    m_lineEndDragging = true;
    setCursor(Qt::SizeAllCursor);
}

void frmGWEGraphEditor::ShP_MouseMove(int index, QPoint globalPixels)
{
    if (!m_lineEndDragging || !m_tags.contains(index))
        return;
    m_currentTagIndex = index;
    Tag &tag = m_tags[index];
    const QSizeF area = Picture2InnerSize();
    QRectF &r = tag.Handle.Rect;
    double left = r.left() + (globalPixels.x() - m_prevCursorPos.x()) * kTw;
    double top = r.top() + (globalPixels.y() - m_prevCursorPos.y()) * kTw;
    // The whole handle stays inside the picture, so the line's end keeps half a handle, 67.5
    // twips, from the edges.
    if (left < 0)
        left = 0;
    if (left > area.width() - r.width())
        left = area.width() - r.width();
    if (top < 0)
        top = 0;
    if (top > area.height() - r.height())
        top = area.height() - r.height();
    r.moveTo(left, top);
    tag.Line.X2 = left + r.width() / 2;
    tag.Line.Y2 = top + r.height() / 2;
    RenewGeometryTexts(tag);
    m_prevCursorPos = globalPixels;
    m_picture2->update();
}

void frmGWEGraphEditor::ShP_MouseUp(int index)
{
    const QSizeF area = Picture2InnerSize();
    if (m_lineEndDragging && m_tags.contains(index) && !area.isEmpty()) {
        m_lineEndDragging = false;
        const Tag &tag = m_tags[index];
        // The counterpart of Alarm_MouseUp: only the line's free end is saved.
        GraphicTagChange change;
        change.LineX2 = float(tag.Line.X2 / area.width());
        change.LineY2 = float(tag.Line.Y2 / area.height());
        SaveTagChange(index, change);
    }
    m_lineEndDragging = false;
    unsetCursor();
}

void frmGWEGraphEditor::RenewGeometryTexts(Tag &tag)
{
    const QSizeF area = Picture2InnerSize();
    const double w = area.width(), h = area.height();
    // Without an area the old texts stay, and ShowPic can still place the tag from them later.
    if (w <= 0 || h <= 0)
        return;
    tag.LampTag = Number(tag.Left / w) + QLatin1Char('#') + Number(tag.Top / h);
    tag.Line.Tag = Number(tag.Line.X1 / w) + QLatin1Char('#') + Number(tag.Line.Y1 / h) + QLatin1Char('#')
        + Number(tag.Line.X2 / w) + QLatin1Char('#') + Number(tag.Line.Y2 / h);
}

// After a failed write RefreshPicture may remove every tag and build new ones. Callers must
// therefore not use a Tag reference taken before this call.
void frmGWEGraphEditor::SaveTagChange(int index, const GraphicTagChange &change)
{
    QTreeWidgetItem *node = FindGraphNode(m_tree, index);
    const int kind = GraphicKindOfLetter(KeyLetter(node));
    if (kind == 0)
        return;
    const WriteOutcome outcome = SaveGraphicTag(Db(), kind, KeyNumber(node), change);
    if (outcome.IsWritten())
        return;
    ReportFailure(outcome);
    // The tag shows what is stored again.
    RefreshPicture();
}

QString frmGWEGraphEditor::FailureText(const WriteOutcome &outcome)
{
    QString text = GetMessageText(QStringLiteral("Operation failed!"), 1027);
    if (!outcome.Reason.isEmpty())
        text += QLatin1Char('\n') + outcome.Reason;
    return text;
}

void frmGWEGraphEditor::ReportFailure(const WriteOutcome &outcome)
{
    ShowWarning(this, FailureText(outcome));
}

void frmGWEGraphEditor::ReportPictureFailure(const WriteOutcome &outcome)
{
    QMessageBox box(QMessageBox::Information, ProgramTitle(), FailureText(outcome), QMessageBox::Ok, this);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

// ---------------------------------------------------------------- the picture area

GraphPictureArea::GraphPictureArea(frmGWEGraphEditor *editor, QWidget *parent) : QWidget(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("Picture2"));
    // Qt sends drag and drop events only to widgets that accept drops.
    setAcceptDrops(true);
}

// Paints from back to front: picture, lines, handles, grid. The lamps are child widgets, so Qt
// draws them on top of all this.
void GraphPictureArea::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QImage &picture = m_editor->m_picture3;
    if (picture.isNull()) {
        p.fillRect(rect(), QColor(224, 224, 224));
        p.setPen(QColor(127, 127, 127));
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(20);
        p.setFont(font);
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip,
                   GetMessageText(QStringLiteral("Select a background picture"), 4001));
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture is stretched to the full widget, whatever its own proportions.
        p.drawImage(rect(), picture);
    }
    const auto px = [](double twips) { return twips / kTw; };
    for (const frmGWEGraphEditor::Tag &tag : std::as_const(m_editor->m_tags)) {
        if (tag.Line.Visible) {
            QPen pen(ToColor(tag.Line.BorderColor));
            pen.setWidth(std::max(1, tag.Line.BorderWidth));
            p.setPen(pen);
            p.drawLine(QPointF(px(tag.Line.X1), px(tag.Line.Y1)), QPointF(px(tag.Line.X2), px(tag.Line.Y2)));
        }
    }
    // A second pass over the tags, so that no line runs across another tag's handle.
    for (const frmGWEGraphEditor::Tag &tag : std::as_const(m_editor->m_tags)) {
        if (tag.Handle.Visible) {
            const QRectF r(px(tag.Handle.Rect.x()), px(tag.Handle.Rect.y()), px(tag.Handle.Rect.width()),
                           px(tag.Handle.Rect.height()));
            p.fillRect(r, ToColor(tag.Handle.BackColor));
            p.setPen(Qt::black);
            // drawRect with a one pixel pen reaches one pixel past the given width and height; the
            // adjustment keeps the frame on the filled square.
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
    if (!m_editor->m_grid.isEmpty()) {
        // Each grid pixel the inverse of the one beneath, so the grid shows on any picture.
        p.setCompositionMode(QPainter::RasterOp_SourceOrNotDestination);
        QPen pen(Qt::black);
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        for (const QLineF &line : std::as_const(m_editor->m_grid))
            p.drawLine(QLineF(px(line.x1()), px(line.y1()), px(line.x2()), px(line.y2())));
    }
}

// Gives the tag index of the visible handle at this point, or 0 for none. Where handles overlap,
// the one with the highest index wins, which is also the one painted last.
int GraphPictureArea::HandleAt(QPointF twips) const
{
    int found = 0;
    for (auto it = m_editor->m_tags.cbegin(); it != m_editor->m_tags.cend(); ++it) {
        if (it->Handle.Visible && it->Handle.Rect.contains(twips))
            found = it.key();
    }
    return found;
}

void GraphPictureArea::mousePressEvent(QMouseEvent *event)
{
    const QPointF twips = event->position() * kTw;
    // The handle found at the press is kept until the release, so the drag goes on even when the
    // pointer runs ahead of the handle or leaves the picture.
    m_draggedHandle = HandleAt(twips);
    if (m_draggedHandle > 0)
        m_editor->ShP_MouseDown(m_draggedHandle, event->button(), event->globalPosition().toPoint());
    else
        m_editor->Picture2_MouseDown(event->button(), twips);
}

void GraphPictureArea::mouseMoveEvent(QMouseEvent *event)
{
    if (m_draggedHandle > 0)
        m_editor->ShP_MouseMove(m_draggedHandle, event->globalPosition().toPoint());
}

void GraphPictureArea::mouseReleaseEvent(QMouseEvent *)
{
    if (m_draggedHandle > 0)
        m_editor->ShP_MouseUp(m_draggedHandle);
    m_draggedHandle = 0;
}

void GraphPictureArea::dragEnterEvent(QDragEnterEvent *event)
{
    // Drags with any other data are not accepted, so Qt does not offer them for dropping here.
    if (event->mimeData()->hasFormat(QLatin1String(kNodeMime)))
        event->acceptProposedAction();
}

void GraphPictureArea::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(QLatin1String(kNodeMime)))
        event->acceptProposedAction();
}

void GraphPictureArea::dropEvent(QDropEvent *event)
{
    // The event is in pixels, the editor works in twips.
    m_editor->Picture2_DragDrop(event->position() * kTw);
    event->acceptProposedAction();
}
