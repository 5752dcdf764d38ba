/*
 * Builds a measurement record from the window's spectrum and appends it to a transfer file. The
 * record is put together in memory first, with the lines packed into bytes; the writing step then
 * creates the file if it does not exist and adds the record. A failure of either step comes back
 * as an outcome whose reason names the file.
 */
#include "spectrum/spectrumexport.h"

#include "common/messages.h"
#include "database/exportdatabase.h"
#include "database/transferfile.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

MeasurementRecord SpectrumExportRecord(const SpectrumView &view, const SpectrumRecord &record, double transferDate)
{
    MeasurementRecord r;
    r.FlagByte = 0;
    r.MeasDate = record.DateStorage;
    r.TransDate = transferDate;
    r.UnitCode = view.TipUnit;
    r.AverageCode = view.TipAverage;
    r.MeasSpeed = record.MeasuredShaftSpeed;
    r.BC = record.BC;
    r.BandWidth = record.SpecLBanda;
    r.ValuePeakMaxV = 0;
    r.FreqPeakMaxV = record.SpecLBanda * float(record.HighestLineIndex);
    r.TotalRMSD = record.TotalRMSD;
    r.TotalRMSV = record.TotalRMSV;
    r.TotalRMSA = record.TotalRMSA;
    r.TotalPeakD = record.TotalPeakD;
    r.TotalPeakV = record.TotalPeakV;
    r.TotalPeakA = record.TotalPeakA;
    // Only lines the window holds: a count beyond its array gives fewer lines.
    const qint32 held = record.SpectrumLines.empty() ? 0 : qint32(record.SpectrumLines.size()) - 1;
    // Slot 0 of the array holds no line, so 401 entries hold 400 lines; a count of 800 is then cut
    // to 400 and a negative one to 0.
    r.NoLines = std::clamp(record.SpectrumLineCount, 0, held);
    // Line i starts at byte 4 * (i - 1). With 400 lines the last one starts at 1596 and the array
    // has 1601 bytes, the last of which stays zero.
    r.SpecData = QByteArray(4 * qsizetype(r.NoLines) + 1, '\0');
    for (qint32 i = 1; i <= r.NoLines; ++i)
        qToLittleEndian(record.SpectrumLines[size_t(i)], r.SpecData.data() + 4 * (i - 1));
    const QString sep = QStringLiteral("\\");
    r.Destination = (record.PlantName + sep + record.MachineName + sep + record.PointName + sep +
                     record.DirectionName)
                        .left(255);
    r.Sensitivity = 0;
    r.Unit = ExportedSpectrumUnit;
    return r;
}

QString TransferExportFileName(const QString &chosen)
{
    QString name = chosen.trimmed();
    if (!name.right(4).endsWith(QStringLiteral(".tr3"), Qt::CaseInsensitive))
        name += QStringLiteral(".tr3");
    return name;
}

WriteOutcome ExportSpectrumToTransferFile(const QString &path, const MeasurementRecord &record)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo::exists(path)) {
        QString why;
        if (!CreateExportDatabase(path, &why))
            return WriteOutcome::Failed(
                GetMessageText(QStringLiteral("The transfer file %1 could not be created: %2"), 13011).arg(shown, why));
    }
    WriteOutcome outcome = ExportMeasurementToFile(path, record);
    // The reason from the database step is wrapped, so the user sees both the path and the cause.
    if (!outcome.IsWritten())
        outcome.Reason = GetMessageText(QStringLiteral("The spectrum was not written to %1: %2"), 13012).arg(shown, outcome.Reason);
    return outcome;
}
