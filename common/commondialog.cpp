#include "common/commondialog.h"

#include "common/plotcanvas.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

QStringList FilterParts(const QString &filter)
{
    static const QRegularExpression separator(QStringLiteral("[|:]"));
    return filter.split(separator);
}

} // namespace

QString FilterListForm(const QString &filter)
{
    QString text = filter;
    text.replace(QLatin1Char('|'), QChar(0)).replace(QLatin1Char(':'), QChar(0));
    return text + QChar(0) + QChar(0);
}

std::vector<FilterEntry> FilterEntries(const QString &filter)
{
    std::vector<FilterEntry> entries;
    if (filter.isEmpty())
        return entries;
    // The list ends at the first empty description, as the dialog reads it.
    const QStringList parts = FilterParts(filter);
    for (qsizetype i = 0; i < parts.size() && !parts.at(i).isEmpty(); i += 2)
        entries.push_back(FilterEntry{parts.at(i), i + 1 < parts.size() ? parts.at(i + 1) : QString()});
    return entries;
}

QStringList FileDialogNameFilters(const QString &filter)
{
    QStringList filters;
    for (const FilterEntry &e : FilterEntries(filter)) {
        QStringList patterns;
        for (const QString &p : e.Pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!p.trimmed().isEmpty())
                patterns << p.trimmed();
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        const QString description = e.Description.trimmed();
        const QString list = QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
        // A description that already ends in its patterns in brackets keeps
        // them once.
        filters << (description.endsWith(list) ? description : description + QLatin1Char(' ') + list);
    }
    return filters;
}

QString ChosenFilterEntry(const QString &filter, int index)
{
    const std::vector<FilterEntry> entries = FilterEntries(filter);
    if (index < 1 || static_cast<size_t>(index) > entries.size())
        return {};
    const FilterEntry &e = entries.at(static_cast<size_t>(index) - 1);
    return e.Description + QChar(0) + e.Pattern;
}

QString TextUpToNull(const QString &buffer)
{
    const qsizetype nul = buffer.indexOf(QChar(0));
    return nul < 0 ? buffer : buffer.left(nul);
}

quint32 OpenFileFlags(bool fileMustExist, bool multiSelect, bool readOnly, bool hideReadOnly, quint32 callerFlags)
{
    using namespace CommonDialogFlag;
    quint32 flags = callerFlags & ~(EnableHook | EnableTemplate);
    if (fileMustExist)
        flags |= FileMustExist;
    if (multiSelect)
        flags |= AllowMultiSelect;
    if (readOnly)
        flags |= ReadOnly;
    if (hideReadOnly)
        flags |= HideReadOnly;
    return flags;
}

quint32 SaveFileFlags(bool overwritePrompt, quint32 callerFlags)
{
    using namespace CommonDialogFlag;
    quint32 flags = (callerFlags & ~(EnableHook | EnableTemplate)) | HideReadOnly;
    if (overwritePrompt)
        flags |= OverwritePrompt;
    return flags;
}

quint32 ColorDialogFlags(bool anyColor, bool fullOpen, bool disableFullOpen)
{
    using namespace CommonDialogFlag;
    quint32 flags = (anyColor ? AnyColor : SolidColor) | RgbInit;
    if (fullOpen)
        flags |= FullOpen;
    if (disableFullOpen)
        flags |= PreventFullOpen;
    return flags & ~(ColorEnableHook | ColorEnableTemplate);
}

FontDialogSetup FontDialogFlags(qint32 printerDc, quint32 flags, quint32 color, qint32 minSize, qint32 maxSize,
                                qint32 currentPrinterDc)
{
    using namespace CommonDialogFlag;
    FontDialogSetup s{flags, printerDc};
    if (printerDc == -1) {
        s.PrinterDC = (s.Flags & PrinterFonts) != 0 ? currentPrinterDc : 0;
    } else {
        s.Flags |= PrinterFonts;
    }
    if ((s.Flags & PrinterFonts) == 0)
        s.Flags |= ScreenFonts;
    if (color != 0)
        s.Flags |= Effects;
    if (minSize != 0 || maxSize != 0)
        s.Flags |= LimitSize;
    s.Flags &= ~(FontEnableHook | FontEnableTemplate | ApplyButton);
    s.Flags |= InitToLogFont;
    return s;
}

qint32 FontHeightFromPoints(double points, int pixelsPerInchY)
{
    return -static_cast<qint32>(std::nearbyint(points * pixelsPerInchY / 72.0));
}

qint32 TenthsOfPoint(double points)
{
    return static_cast<qint32>(std::nearbyint(points * 10.0));
}

quint32 PrintDialogFlags(qint32 printRange, bool disablePageNumbers, bool disableSelection, bool showPrintToFile,
                         bool disablePrintToFile, bool printToFile, bool collate, bool preventWarning)
{
    using namespace CommonDialogFlag;
    quint32 flags = ReturnDc | UseDevModeCopiesAndCollate;
    if (disablePageNumbers)
        flags |= NoPageNumbers;
    if (disableSelection)
        flags |= NoSelection;
    if (printToFile)
        flags |= PrintToFile;
    if (collate)
        flags |= Collate;
    if (preventWarning)
        flags |= NoWarning;
    if (disablePrintToFile)
        flags |= DisablePrintToFile;
    if (!showPrintToFile)
        flags |= HidePrintToFile;
    if (printRange == 1)
        flags |= PageNumbers;
    else if (printRange == 2)
        flags |= Selection;
    return flags & ~PrintHooksAndTemplates;
}

qint32 PrintRangeFromFlags(quint32 flags)
{
    if (flags & CommonDialogFlag::PageNumbers)
        return 1;
    if (flags & CommonDialogFlag::Selection)
        return 2;
    return 0;
}

quint32 PageSetupFlags(bool disableMargins, bool disableOrientation, bool disablePaper, bool disablePrinter,
                       qint32 units)
{
    using namespace CommonDialogFlag;
    quint32 flags = Margins | MinMargins | (units == 0 ? ThousandthsOfInches : HundredthsOfMillimeters);
    if (disableMargins)
        flags |= DisableMargins;
    if (disableOrientation)
        flags |= DisableOrientation;
    if (disablePaper)
        flags |= DisablePaper;
    if (disablePrinter)
        flags |= DisablePrinter;
    return flags;
}

qint32 MarginFactor(qint32 units)
{
    return units == 0 ? 1000 : 100;
}

std::optional<qint32> MarginToDialog(qint32 margin, qint32 units)
{
    const qint64 value = static_cast<qint64>(margin) * MarginFactor(units);
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(value);
}

qint32 MarginFromDialog(qint32 value, qint32 units)
{
    return static_cast<qint32>(std::nearbyint(static_cast<double>(value) / MarginFactor(units)));
}

std::array<quint32, 16> SystemCustomColours()
{
    std::array<quint32, 16> colours{};
    for (quint32 i = 0; i < 16; ++i)
        colours[i] = ResolveColour(0x80000000u + i);
    return colours;
}
