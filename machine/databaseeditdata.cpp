#include "machine/databaseeditdata.h"

#include "common/formats.h"
#include "common/messages.h"
#include "database/hierarchyeditdata.h"
#include "database/measurementcommon.h"

#include <QDateTime>
#include <QLocale>

namespace {

QString ShortDateTimeText(double serial)
{
    const QDateTime dt = SerialToDateTime(serial);
    return QLocale::system().toString(dt.date(), QLocale::ShortFormat) + QLatin1Char('-')
        + dt.time().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

MeasurementList ManualValueGrid(const ManualValues &values)
{
    MeasurementList list;
    list.Columns = {{GetMessageText(QStringLiteral("Date Time"), 536), 2200, false},
                    {GetMessageText(QStringLiteral("Value"), 162), 1000, true},
                    {GetMessageText(QStringLiteral("Unit"), 183), 700, false},
                    {QString(), 0, false},
                    {QStringLiteral("DateSng"), 0, false},
                    {QStringLiteral("Baseline"), 0, false}};
    for (const ManualValueRow &row : values.Rows) {
        MeasurementListItem item;
        item.Key = QStringLiteral("HP") + QString::number(row.DataID);
        item.Text = ShortDateTimeText(row.MeasDate);
        item.SubItems = {FormatNumber(row.MEValue, 2), values.Unit, QString(), MeasurementSortText(row.MeasDate),
                         row.BaseLine ? QStringLiteral("BASELINE") : QString()};
        item.Icon = 53;
        list.Items << item;
    }
    return list;
}

SideBySidePlacement PlaceBesideEditor(float mainLeft, float mainWidth, float editorTop, float editorWidth,
                                      float windowWidth, SettingsWindowKind kind)
{
    SideBySidePlacement p;
    p.EditorLeft = mainLeft + 500.0f;
    p.Fits = mainLeft + mainWidth >= p.EditorLeft + editorWidth + windowWidth;
    p.WindowLeft = p.Fits ? p.EditorLeft + editorWidth + 5.0f : mainLeft + mainWidth - windowWidth - 100.0f;
    switch (kind) {
    case SettingsWindowKind::Alarm:
    case SettingsWindowKind::ManualEntry:
        p.WindowTop = editorTop;
        break;
    case SettingsWindowKind::LumexOrBrisel:
        p.WindowTop = p.Fits ? editorTop + 300.0f : editorTop;
        break;
    case SettingsWindowKind::TremoK8K9:
        p.WindowTop = 10.0f;
        break;
    }
    return p;
}
