// The spectrum window's outputs: its report (print preview, word processor,
// transfer-report entry), the plot into the word processor, the spectrum into
// a transfer file, what it shows into a spreadsheet, and the time-signal player.

#include "spectrum/ui/frmspectru.h"

#include "alarms/alarmrollup.h"
#include "common/desktopopener.h"
#include "common/exportfolder.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/plotcanvas.h"
#include "common/programsettings.h"
#include "common/units.h"
#include "common/windowopener.h"
#include "common/ui/GCommonDialog.h"
#include "common/ui/picturebox.h"
#include "common/ui/warning.h"
#include "common/workbook.h"
#include "database/currentdatabase.h"
#include "database/machinenotes.h"
#include "database/measurementcommon.h"
#include "database/spectrumoutputs.h"
#include "machine/defecttoolbox.h"
#include "machine/machinefrequencies.h"
#include "reports/reportdocument.h"
#include "reports/wordexport.h"
#include "spectrum/defectmarks.h"
#include "spectrum/spectrumanalysis.h"
#include "spectrum/spectrumexport.h"
#include "spectrum/spectrumplot.h"
#include "spectrum/spectrumreport.h"
#include "spectrum/ui/frmplaywave.h"
#include "spectrum/ui/spectrumwindows.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QLocale>
#include <QTemporaryDir>

#include <cmath>

namespace {

QString SpectruOutputsMsg(const char *text, qint32 number)
{
    return GetMessageText(QString::fromLatin1(text), number);
}

// The hourglass from here to the end of the scope.
struct WaitPointer
{
    // Qt keeps override cursors on a stack, so each push here must be matched by one pop. Tying
    // the pair to a scope covers early returns and lets wait pointers nest.
    WaitPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { QApplication::restoreOverrideCursor(); }
};

// The status bar's busy indicator while a spreadsheet is written.
struct BusyIndicator
{
    // Each hook is tested before it is called, so an export also runs where the main window has
    // installed none.
    BusyIndicator()
    {
        if (const auto &show = DefaultAlarmRollUpHooks().ShowBusy)
            show(true);
    }
    void Progress(float fraction) const
    {
        if (const auto &progress = DefaultAlarmRollUpHooks().Progress)
            progress(std::clamp(fraction, 0.0f, 1.0f), QStringLiteral("*"));
    }
    ~BusyIndicator()
    {
        // Runs on every way out of the export, including its early returns, so the indicator
        // cannot stay on.
        if (const auto &show = DefaultAlarmRollUpHooks().ShowBusy)
            show(false);
    }
};

} // namespace

// --- reports ---------------------------------------------------------------------------------------

SpectrumReportInput frmSpectru::ReportInput() const
{
    // Gathers what the window shows into one value for both report paths. PrintValori adds the
    // header text to it, while PrintINDIRECTValori forces the kind to Spectrum.
    SpectrumReportInput in;
    in.Kind = V.TypeGrafic;
    in.PlantName = R.PlantName;
    in.MachineName = R.MachineName;
    in.PointName = R.PointName;
    in.DirectionName = R.DirectionName;
    in.MeasDate = R.DateStorage;
    in.RMS = V.RMS;
    in.UnitText = V.Unit;
    in.DetectionText = V.DetectionTextShown;
    in.BC = R.BC;
    in.EnvelopeOverall = R.EnvelopeOverall;
    in.EnvelopeUnit = V.EnvelopeUnit;
    in.CursorShaftSpeed = V.CursorShaftSpeed;
    // Taken from the view's bearings, not the record's, so a bearing chosen in the window but not
    // yet saved appears in the report.
    for (const PointBearingRecord &b : V.Bearings)
        in.Bearings.emplace_back(b.BearProducer, b.BearType);
    // The peak search can still be pending at this point (UpdateList passes m_peakSource on
    // without running it), so this call has to come before the peak lists are copied from D.
    SettlePeakList();
    in.PeakFrequencies = D.PeakFrequencies;
    in.PeakAmplitudes = D.PeakAmplitudes;
    in.EnvelopePeakFrequencies = D.EnvelopePeakFrequencies;
    in.EnvelopePeakAmplitudes = D.EnvelopePeakAmplitudes;
    // A time-signal window reports its spectrum, identified on the spectrum's table.
    SpectrumView view = V;
    // Only the local copy changes: the window keeps its plot kind, and in.Kind, set above, still
    // says TimeSignal.
    if (view.TypeGrafic == SpectrumPlotKind::TimeSignal)
        view.TypeGrafic = SpectrumPlotKind::Spectrum;
    // Built for this report instead of copied from D.DefectTable, because RebuildDefectTable
    // leaves that table alone while a time signal is shown.
    in.DefectTable = DefectTableFor(view, R, ProgramSettings, SidebandBaseFTF);
    in.HasTimeSignal = R.TimeSampleCount > 0;
    in.OverallW = R.OverallW;
    in.OverallD = R.OverallD;
    in.OverallWg = R.OverallWg;
    in.OverallDg = R.OverallDg;
    in.NarrowAl1 = R.NarrowAl1;
    in.NarrowAl2 = R.NarrowAl2;
    in.InHz = FrequencyInHz();
    in.HzText = HzText();
    in.RpmText = RpmText();
    in.Gap = FrequencyGap;
    // A window not laid out yet has no usable size. The test avoids a division by zero and leaves
    // AspectRatio at its default.
    if (m_pic != nullptr && m_pic->width() > 0 && m_pic->height() > 0)
        in.AspectRatio = double(m_pic->height()) / double(m_pic->width());
    // Pictures are drawn only when the report asks for one. The function holds this window's
    // pointer, so the input must not outlive the window; both callers keep it as a local.
    in.DrawPicture = [this](quint8 kind, QSize pixels) { return ReportPicture(kind, pixels); };
    return in;
}

QImage frmSpectru::ReportPicture(quint8 kind, QSize pixels) const
{
    // A null image means "no picture", both for a size under 10 pixels either way and for a kind
    // that DrawKindOn cannot draw.
    if (pixels.width() < 10 || pixels.height() < 10)
        return QImage();
    // Twice the resolution of the screen, so that the page prints it finely.
    QImage image(pixels * 2, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the background must be painted before the plot.
    image.fill(Qt::white);
    // 192 dots per inch, or 7559 per metre, matches the doubled pixel count and keeps the printed
    // size. A request 300 pixels wide gives 600 pixels, still 3.125 inches, as 300 would be at 96
    // dots per inch.
    image.setDotsPerMeterX(int(std::lround(96 * 2 / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(96 * 2 / 0.0254)));
    PlotCanvas canvas(&image, QRectF(), QSizeF(pixels));
    if (!DrawKindOn(canvas, PlotMode::Copy, kind))
        return QImage();
    return image;
}

void frmSpectru::PrintValori(ReportDocument &outVSPrinter, qint32 NoRows)
{
    // Any other kind prints nothing and reports nothing, so callers must check for themselves:
    // ShowReport asks the document, Send2WordReport tests the kind first.
    if (V.TypeGrafic < SpectrumPlotKind::Spectrum || V.TypeGrafic > SpectrumPlotKind::Envelope)
        return;
    const WaitPointer wait;
    SpectrumReportInput in = ReportInput();
    // A time signal shares the spectrum's header text. If the text cannot be read the header stays
    // empty and the report is still printed.
    in.HeaderRtf = ReadReportText(V.TypeGrafic == SpectrumPlotKind::Envelope ? 11 : 7).ValueOr(QByteArray());
    PrintSpectrumReport(outVSPrinter, in, NoRows);
}

bool frmSpectru::PrintINDIRECTValori(quint8 TIPAlarmare, ReportDocument &outVSPrinter, qint32 NoRows,
                                     const QString &NoOrdine, QString *problem)
{
    // Without a database connection this stays empty and is not a failure, so the entry is still
    // printed. Only a read that was tried and failed leaves the entry out.
    std::optional<float> envelope;
    QString failure;
    if (CurrentDatabase.Connection) {
        const auto read = ReadEnvelopeTotalByDate(*CurrentDatabase.Connection, R.DirectionID, R.DateStorage);
        if (read)
            envelope = *read;
        else
            failure = QStringLiteral("The envelope value of %1 could not be read: %2")
                          .arg(R.PointName + QStringLiteral("\\") + R.DirectionName, DbErrorText(read.Error()));
    }
    // Written on success too, where it clears a message left from an earlier entry.
    if (problem)
        *problem = failure;
    // An entry whose envelope value could not be looked up is left out; the
    // caller names the failure and goes on.
    if (!failure.isEmpty())
        return false;
    SpectrumReportInput in = ReportInput();
    in.Kind = SpectrumPlotKind::Spectrum;
    return PrintTransferEntry(TIPAlarmare, outVSPrinter, in, NoRows, NoOrdine, envelope);
}

void frmSpectru::ShowReport()
{
    ReportPrinting *printing = TheService<ReportPrinting>();
    if (printing == nullptr)
        return;
    ReportDocument &doc = printing->PreviewDocument();
    PrintValori(doc, 30);
    // PrintValori may have printed nothing, and then no preview is opened.
    if (doc.HasDocument())
        printing->ShowPreview();
}

void frmSpectru::Send2WordReport()
{
    // Tested here as well as in PrintValori, which would return silently and leave
    // WordInsertRtfFile with a file that was never written.
    if (V.TypeGrafic < SpectrumPlotKind::Spectrum || V.TypeGrafic > SpectrumPlotKind::Envelope)
        return;
    if (WindowOpener *opener = TheWindowOpener()) {
        if (auto *owner = qobject_cast<QWidget *>(opener->OwnerWindow()))
            owner->raise();
    }
    // The report goes through a private file on its way to the documents folder.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        ShowWarning(this, GetMessageText(QStringLiteral("No temporary folder could be made for the report."), 14400));
        return;
    }
    const QString file = scratch.filePath(QStringLiteral("Report1.rtf"));
    ReportDocument doc;
    // The export target is set before printing starts, so that the pages go to the file.
    doc.SetExportFile(file, ReportExportFormat::WordProcessor);
    PrintValori(doc, 30);
    // The scratch folder and its contents are deleted when this function ends, so this call must
    // have finished with the file when it returns.
    const WordExportResult result = WordInsertRtfFile(file);
    if (!result.Opened && !result.Message.isEmpty())
        ShowWarning(this, result.Message);
}

void frmSpectru::Copy2Word()
{
    // Comes before the kind test, so the clipboard copy is made even when nothing goes to the word
    // processor. It also has to precede the use of m_copy below.
    Copy2Clip();
    if (V.TypeGrafic < SpectrumPlotKind::Spectrum || V.TypeGrafic > SpectrumPlotKind::Envelope)
        return;
    const WordExportResult result = WordInsertPicture(m_copy);
    if (!result.Opened && !result.Message.isEmpty())
        ShowWarning(this, result.Message);
}

// --- transfer file ---------------------------------------------------------------------------------

void frmSpectru::ExportData()
{
    GCommonDialog dialog(SpectrumOutputDialogs());
    QString file, title;
    QString filter = SpectruOutputsMsg("File transfer", 327) + QStringLiteral(" (*.tr3)|*.tr3");
    qint32 index = 1, flags = 0;
    if (!dialog.VBGetSaveFileName(file, title, false, filter, index, QString(), QString(), QString(), this, flags))
        return;
    if (file.trimmed().isEmpty())
        return;
    const QString path = TransferExportFileName(file);
    // Declared outside the block so that the hourglass is gone before a warning is shown.
    WriteOutcome outcome;
    {
        const WaitPointer wait;
        outcome = ExportSpectrumToTransferFile(path, SpectrumExportRecord(V, R, DateTimeToSerial(QDateTime::currentDateTime())));
    }
    if (!outcome.IsWritten())
        ShowWarning(this, outcome.Reason);
}

// --- spreadsheet -------------------------------------------------------------------------------------

QString frmSpectru::Send2Excel()
{
    // Returns the path of the finished workbook, or an empty string when nothing was exported or
    // the file could not be completed.
    const quint8 kind = V.TypeGrafic;
    if (kind < SpectrumPlotKind::Spectrum || kind > SpectrumPlotKind::Envelope)
        return QString();
    QString sheetName, comment, xHeader, yHeader;
    float start = 0, end = 0, step = 0;
    const std::vector<float> *values = nullptr;
    bool convert = false;
    switch (kind) {
    case SpectrumPlotKind::Spectrum:
        sheetName = QStringLiteral("Spectrum #%1").arg(R.SpectruID);
        comment = R.SpectrumComment;
        xHeader = QStringLiteral("Freq. ");
        yHeader = V.Unit + QStringLiteral(" ") + V.DetectionTextShown;
        start = V.FStart, end = V.FEnd, step = R.SpecLBanda;
        values = &R.SpectrumLines;
        // Only spectrum lines are converted to the unit and detection named in the header; time
        // samples and envelope lines are written as stored.
        convert = true;
        break;
    case SpectrumPlotKind::TimeSignal:
        sheetName = QStringLiteral("Time signal #%1").arg(R.SpectruID);
        comment = R.SpectrumComment;
        xHeader = QStringLiteral("Time ");
        yHeader = R.TimeUnitText;
        start = V.TimeStart, end = V.TimeEnd, step = R.TimeStep;
        values = &R.TimeSamples;
        break;
    default:
        sheetName = QStringLiteral("Envelope #%1").arg(R.EnvelopeID);
        comment = R.EnvelopeComment;
        xHeader = QStringLiteral("Freq.");
        yHeader = (V.EnvelopeUnit == 1 ? QStringLiteral("dB") : QStringLiteral("gEN")) + QStringLiteral(" ");
        start = V.EnvelopeStart, end = V.EnvelopeEnd, step = R.EnvelopeLineSpacing;
        values = &R.EnvelopeLines;
        break;
    }
    // Written as a negated comparison so that a NaN step is refused along with zero and negative
    // ones. The row limits below divide by the step.
    if (!(step > 0) || values->empty()) {
        ShowWarning(this, GetMessageText(QStringLiteral("%1 holds no values to export."), 14401).arg(sheetName));
        return QString();
    }

    const WaitPointer wait;
    const BusyIndicator busy;
    // Cleared before the loop, or a stop left from an earlier export would end this one at its
    // first check.
    V.ExportStop = false;
    const QString path = UniqueExportFile(QStringLiteral("Orvanta ") + sheetName + QStringLiteral(" ") + ExportStamp(),
                                          QStringLiteral("xlsx"));
    Workbook book(path);
    const int sheet = book.AddSheet(sheetName);
    if (!book.IsOpen() || sheet < 0) {
        ShowWarning(this, book.Error().isEmpty() ? GetMessageText(QStringLiteral("The spreadsheet %1 could not be started."), 14313).arg(path)
                                                 : book.Error());
        return QString();
    }
    const QString sep = QStringLiteral("\\");
    const QDateTime date = SerialToDateTime(R.DateStorage);
    book.WriteText(sheet, QStringLiteral("A1"),
                   R.PlantName + sep + R.MachineName + sep + R.PointName + sep + R.DirectionName,
                   WorkbookFont{true, 0, QString()});
    book.WriteText(sheet, QStringLiteral("A2"), QStringLiteral("Measure date "));
    // The C locale keeps the month name in English whatever the user's settings, as in 05-Mar-24.
    book.WriteText(sheet, QStringLiteral("C2"),
                   QLocale::c().toString(date.date(), QStringLiteral("dd-MMM-yy")) + QStringLiteral(" ") +
                       QLocale::c().toString(date.time(), QStringLiteral("hh:mm:ss")));
    // The pair \r\n is tried first so that it counts as one break, not two. At most six lines fit,
    // in A4 to A9 above the headers in row 10; a blank line keeps its row.
    const QStringList lines = comment.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (int i = 0; i < lines.size() && i < 6; ++i) {
        if (!lines.at(i).isEmpty())
            book.WriteText(sheet, QStringLiteral("A%1").arg(4 + i), lines.at(i));
    }
    book.WriteText(sheet, QStringLiteral("A10"), xHeader, WorkbookFont{true, 0, QString()});
    book.WriteText(sheet, QStringLiteral("B10"), yHeader, WorkbookFont{true, 0, QString()});

    // Rows by line index: one step above the start to the end (a time signal
    // to the first sample on or past it), never past the values held.
    const qint64 first = qint64(std::nearbyint(double(start) / double(step))) + 1;
    const double lastExact = double(end) / double(step);
    qint64 last = kind == SpectrumPlotKind::TimeSignal ? qint64(std::ceil(lastExact - 1e-6))
                                                       : qint64(std::floor(lastExact + 1e-6));
    // If this leaves last below first, the loop writes no rows, but the workbook still gets its
    // headings and picture.
    last = std::min<qint64>(last, qint64(values->size()) - 1);
    quint32 row = 10;
    for (qint64 k = first; k <= last; ++k) {
        // Computed from the index each time, not by adding steps, so rounding errors do not build
        // up down the table.
        const float x = float(double(k) * double(step));
        float value = (*values)[size_t(k)];
        if (convert)
            value = ConvertLineAmplitude(value, x, V.TipUnit, V.TipAverage, R.RecordSensitivity);
        // Each cell holds the float as its general text reads (0.03331649, not
        // the digits the widening to double adds).
        book.WriteNumber(sheet, row, 0, PlainNumberText(x).toDouble());
        // An infinite or NaN amplitude is written as 0, so the row stays in place.
        book.WriteNumber(sheet, row, 1, std::isfinite(value) ? PlainNumberText(value).toDouble() : 0.0);
        ++row;
        // The interface stays responsive (Escape ends the table) without a
        // round of events for every row.
        if ((k - first) % 4096 == 4095) {
            busy.Progress(float(k - first) / float(std::max<qint64>(last - first, 1)));
            QCoreApplication::processEvents();
            if (V.ExportStop)
                break;
        }
    }
    // Also reached after a stop: the rows written so far are kept, the picture is added and the
    // workbook is closed as usual.
    Copy2Clip();
    book.InsertPicture(sheet, QStringLiteral("D10"), m_copy);
    QString why;
    if (!book.Close(&why)) {
        ShowWarning(this, why);
        return QString();
    }
    // The workbook is already complete here, so failing to open it only warns, and the path is
    // still returned.
    if (!OpenWithDesktop(path))
        ShowWarning(this, GetMessageText(QStringLiteral("No program opened the spreadsheet; it was kept as %1."), 14402)
                              .arg(QDir::toNativeSeparators(path)));
    return path;
}

// --- time-signal player ------------------------------------------------------------------------------

void frmSpectru::ShowPlayer()
{
    QWidget *owner = nullptr;
    if (WindowOpener *opener = TheWindowOpener())
        owner = qobject_cast<QWidget *>(opener->OwnerWindow());
    frmPlayWave player(owner != nullptr ? owner : this);
    // The player is told which measurement to play by direction and date, not handed the samples,
    // so both must be set before RunPlayer.
    player.setDirectionID(R.DirectionID);
    player.setDateStorage(R.DateStorage);
    RunPlayer(player);
}
