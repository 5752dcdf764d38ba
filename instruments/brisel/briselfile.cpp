/*
 * Reads a transfer file and moves its contents into a record store. OpenTransferFile must come
 * first: it checks the one-row header table and hands on the path and the header.
 * ImportTransferFile then walks the data rows twice, measurements before spectra, decoding each
 * frame, passing the records to the store and counting the outcomes. BriselFileReport sets those
 * counts against the header's Measured to choose the closing text. The remaining functions format
 * header fields as labels.
 */
#include "instruments/brisel/briselfile.h"

#include "common/messages.h"
#include "database/briselrows.h"
#include "database/connection.h"
#include "database/measurementcommon.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr qsizetype kPayload = 4097;

// A column of the first row as an integer within [low, high]; false when it
// is missing, null or out of range.
bool IntColumn(const DbRows &rows, qsizetype row, const char *name, qint64 low, qint64 high, qint64 &out)
{
    // Works on the row passed in, not just the first: the import calls it for every data row. An
    // invalid value stands for a missing column.
    const QVariant v = rows.Value(row, QString::fromLatin1(name));
    if (!v.isValid() || v.isNull())
        return false;
    bool ok = false;
    const double d = v.toDouble(&ok);
    // The range is tested before the cast, since casting a double that does not fit is undefined.
    // Comparing with floor refuses 2.5 and also NaN, which slips through both range tests but
    // never equals itself.
    if (!ok || d < double(low) || d > double(high) || d != std::floor(d))
        return false;
    out = qint64(d);
    return true;
}

// Reads row 0 only. An empty text is accepted; a missing or null one is not.
bool TextColumn(const DbRows &rows, const char *name, QString &out)
{
    const QVariant v = rows.Value(0, QString::fromLatin1(name));
    if (!v.isValid() || v.isNull())
        return false;
    out = v.toString();
    return true;
}

QString Msg(const char *text, qint32 number)
{
    return GetMessageText(QString::fromUtf8(text), number);
}

} // namespace

BriselFileOpen OpenTransferFile(const QString &path, BriselTransferFile &file, QString &message)
{
    DbRows rows;
    QString error;
    BriselFileInfo info;
    const QString cannot = QStringLiteral("Unable to open the transfer file: ") + path + QLatin1Char('!');
    if (!ReadBriselFileTable(path, QStringLiteral("InfoDB"), rows, error) || rows.IsEmpty()) {
        message = cannot;
        return BriselFileOpen::CannotOpen;
    }
    qint64 v[9] = {};
    // The three arrays run in parallel and fix each value's index in `v`, which the assignments
    // further down rely on, so a new column must be added at the same place in all of them. The
    // bounds are those of the target types: a Version of 256 fails here and cannot turn into 0 in
    // the cast.
    const char *names[] = {"FileType", "Version", "DataBaseID", "TotalMeas", "Measured", "VibrationM",
                           "TemperatureM", "SpeedM"};
    const qint64 highs[] = {255, 255, std::numeric_limits<qint32>::max(), 32767, 32767, 32767, 32767, 32767};
    const qint64 lows[] = {0, 0, std::numeric_limits<qint32>::min(), -32768, -32768, -32768, -32768, -32768};
    for (int i = 0; i < 8; ++i) {
        if (!IntColumn(rows, 0, names[i], lows[i], highs[i], v[i])) {
            message = cannot;
            return BriselFileOpen::CannotOpen;
        }
    }
    const QVariant stamp = rows.Value(0, QStringLiteral("TimeStamp"));
    bool stampOk = false;
    info.TimeStamp = stamp.toDouble(&stampOk);
    if (stamp.isNull() || !stampOk || !TextColumn(rows, "RouteName", info.RouteName)
        || !TextColumn(rows, "BRISEL_SN", info.BRISEL_SN) || !TextColumn(rows, "BRISEL_Firmware", info.BRISEL_Firmware)) {
        message = cannot;
        return BriselFileOpen::CannotOpen;
    }
    info.FileType = quint8(v[0]);
    info.Version = quint8(v[1]);
    info.DataBaseID = qint32(v[2]);
    info.TotalMeas = qint16(v[3]);
    info.Measured = qint16(v[4]);
    info.VibrationM = qint16(v[5]);
    info.TemperatureM = qint16(v[6]);
    info.SpeedM = qint16(v[7]);
    // The type is judged before the version, because the version number means something only for a
    // file of the known type.
    if (info.FileType != 1) {
        message = QStringLiteral("Transfer file: ") + path + QStringLiteral(" is not recognized!");
        return BriselFileOpen::NotRecognized;
    }
    if (info.Version != 1) {
        message = QStringLiteral("Invalid version for transfer file: ") + path + QLatin1Char('!');
        return BriselFileOpen::BadVersion;
    }
    // `file` is touched only after every check has passed, so a failed open leaves the caller's
    // earlier file in place.
    file.Path = path;
    file.Info = info;
    message.clear();
    return BriselFileOpen::Opened;
}

QString SerialNumberText(const QString &serial)
{
    // An optional sign, digits and one decimal point, blanks between them
    // skipped, up to the first other character ("12 345" is 12345).
    QString number;
    // `digits` decides whether there is a number at all: a lone "-" or ".", or a text such as
    // "SN77" that stops at its first letter, gives "0".
    bool digits = false, point = false;
    for (const QChar c : serial.trimmed()) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
            continue;
        if ((c == QLatin1Char('+') || c == QLatin1Char('-')) && number.isEmpty())
            number += c;
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            number += c, digits = true;
        else if (c == QLatin1Char('.') && !point)
            number += c, point = true;
        else
            break;
    }
    // "00120.50 kg" collects "00120.50" and comes out as "120.5".
    const double value = digits ? number.toDouble() : 0.0;
    // The shortest decimal form: leading zeros and a trailing point go, -0 is 0.
    return QString::number(value == 0.0 ? 0.0 : value, 'f', QLocale::FloatingPointShortest);
}

QString DownloadDateLabel(const QDateTime &stamp)
{
    const QLocale locale;
    return QStringLiteral("Download date: ") + locale.toString(stamp.date(), QLocale::LongFormat) + QLatin1Char(' ')
           + locale.toString(stamp.time(), QLocale::LongFormat);
}

// The total comes before the measured count: 40 and 38 show as "Records: 40/38".
QStringList UpdateLabels(const BriselFileInfo &info)
{
    const QString number = SerialNumberText(info.BRISEL_SN);
    return {QStringLiteral("Serial: ") + number, QStringLiteral("Firmvare: ") + info.BRISEL_Firmware.trimmed(),
            DownloadDateLabel(SerialToDateTime(info.TimeStamp)),
            QStringLiteral("Records: ") + QString::number(info.TotalMeas) + QLatin1Char('/')
                + QString::number(info.Measured),
            QStringLiteral("ROUTE: ") + info.RouteName.trimmed()};
}

// Returns with Read false and ReadError set when the table cannot be read. Later trouble with
// single rows goes into Problems and the counters and does not stop the run.
BriselFileImport ImportTransferFile(const BriselTransferFile &file, BriselRecordStore &store,
                                    const std::function<bool()> &abortRequested,
                                    const BriselProgress &progress)
{
    BriselFileImport import;
    DbRows rows;
    if (!ReadBriselFileTable(file.Path, QStringLiteral("Data"), rows, import.ReadError))
        return import;
    import.Read = true;
    // Both callbacks may be left empty; calling an empty std::function throws, hence the tests.
    auto aborted = [&] { return abortRequested && abortRequested(); };
    auto report = [&](double fraction, const QString &text = QString()) {
        if (progress)
            progress(fraction, text);
    };
    // The smaller count wins: a header of 50 with 48 rows handles 48, and rows beyond the header's
    // count are ignored. A negative count runs neither loop.
    const qint32 measured = std::min<qint32>(file.Info.Measured, qint32(rows.Count()));
    // Both passes together make the whole, so each is worth one half. The header's count is used,
    // not the clamped one: with 4 announced and 2 rows present the first pass ends at 2/8.
    const double total = 2.0 * std::max<qint32>(file.Info.Measured, 1);

    // A frame: its status, its length clamped to the blob; a blob shorter than
    // the length it claims is no frame (the row is skipped and counted).
    struct Frame
    {
        bool Usable = false;
        bool Short = false;
        QByteArray Payload;
    };
    // Three outcomes: usable, short, or neither. A row with neither flag is passed over without a
    // message or a counter.
    auto frame = [&](qsizetype row, const char *status, const char *length, const char *blob) {
        Frame f;
        qint64 s = 0, n = 0;
        // The cut comes before the length test, so a frame that claims more than 4097 bytes always
        // counts as short.
        const QByteArray bytes = rows.Value(row, QString::fromLatin1(blob)).toByteArray().left(kPayload);
        if (!IntColumn(rows, row, status, 0, 255, s) || !IntColumn(rows, row, length, -32768, 32767, n))
            return f;
        // A nonzero status, a length of 0 or less, or an empty blob means there is nothing to
        // decode, which is no error.
        if (s != 0 || n <= 0 || bytes.isEmpty())
            return f;
        // A length of 100 over 60 bytes is short; the other way round, the bytes behind the length
        // are dropped below.
        if (bytes.size() < n) {
            f.Short = true;
            return f;
        }
        f.Usable = true;
        f.Payload = bytes.left(n);
        return f;
    };

    for (qint32 i = 0; i < measured; ++i) {
        const Frame f = frame(i, "Status_M", "Lenght_M", "RecContents");
        const double fraction = double(i + 1) / total;
        // Reported before the row is stored: with 4 rows announced, row 1 shows 1/8. Unusable rows
        // still move the bar, with an empty text.
        report(fraction, f.Usable ? store.ProgressText(qint32(f.Payload.size()), f.Payload, false) : QString());
        if (f.Short) {
            ++import.ShortRows;
            import.Problems << QStringLiteral("Row %1: the measurement is shorter than its length.").arg(i + 1);
        } else if (f.Usable) {
            // Counts frames, while Stored and PassedOver count records; a frame can decode to
            // several records or none, so the sums need not agree.
            ++import.Measurements;
            const DecodeResult<BriselMeasurement> decoded = Proceed_GR(qint32(f.Payload.size()), f.Payload);
            if (decoded.Status == DecodeStatus::Refused)
                import.Problems << QStringLiteral("Row %1: ").arg(i + 1) + decoded.RefusedReason;
            import.PassedOver += decoded.RecordsSkipped;
            for (const BriselMeasurement &m : decoded.Records) {
                // Each record ends in exactly one place: Stored, PassedOver or a line in Problems.
                const BriselStoreOutcome stored = store.StoreMeasurement(m);
                if (stored.IsWritten())
                    ++import.Stored;
                else if (stored.PassedOver)
                    ++import.PassedOver;
                else
                    import.Problems << QStringLiteral("Row %1: ").arg(i + 1) + stored.Outcome.Reason;
            }
        }
        // Asked after the row is done, so a row is never left half handled. Records already given
        // to the store are not taken back here.
        if (aborted()) {
            import.Aborted = true;
            return import;
        }
    }
    for (qint32 i = 0; i < measured; ++i) {
        const Frame f = frame(i, "Status_S", "Lenght_S", "specDATA");
        // Starts from the middle, so that with 4 rows the last one reaches 0.5 + 4/8 = 1.
        const double fraction = 0.5 + double(i + 1) / total;
        report(fraction, f.Usable ? store.ProgressText(qint32(f.Payload.size()), f.Payload, true) : QString());
        if (f.Short) {
            // A short spectrum raises both counters; a short measurement raises only ShortRows, as
            // its loss shows in the report's difference to Measured.
            ++import.ShortRows;
            ++import.SpectraNotStored;
            import.Problems << QStringLiteral("Row %1: the spectrum is shorter than its length.").arg(i + 1);
        } else if (f.Usable) {
            const DecodeResult<BriselSpectrum> decoded = Proceed_GetSpectrum(qint32(f.Payload.size()), f.Payload);
            // Stays false when the frame decodes to no spectrum, so such a frame counts as not
            // stored.
            bool stored = false;
            for (const BriselSpectrum &s : decoded.Records)
                stored = store.StoreSpectrum(s).IsWritten();
            // The condition picks the counter to raise, so each usable frame adds exactly one to
            // one of the two.
            ++(stored ? import.Spectra : import.SpectraNotStored);
        }
        if (aborted()) {
            import.Aborted = true;
            return import;
        }
    }
    return import;
}

QString BriselFileReport(const BriselFileInfo &info, const BriselFileImport &import, double seconds)
{
    const QString crlf = QStringLiteral("\r\n");
    // The break comes first, so lines can be appended without a stray one at the end.
    auto line = [&](const QString &text, qint64 count) { return crlf + text + QStringLiteral(": ") + QString::number(count); };
    QString text = Msg("Time of execution", 9022) + QLatin1Char(' ') + QString::number(seconds, 'f', 2) + QLatin1Char(' ');
    // Records passed over count as handled: with 50 measured, 47 stored and 2 passed over, 1 is
    // missing and the error text is chosen.
    const qint32 handled = import.Stored + import.PassedOver;
    const qint32 notStored = info.Measured - handled;
    // Tested first, because a run stopped during the spectra can already have handled every
    // measurement and would otherwise read as complete.
    if (import.Aborted) {
        text += Msg("seconds", 9023) + crlf + Msg("Route transferring aborted by the user!", 9031)
            + line(Msg("Transfered measurements", 9032), import.Measurements)
            + line(Msg("Transfered spectra", 9187), import.Spectra)
            + line(Msg("Not transfered spectra", 10081), import.SpectraNotStored)
            + line(Msg("Not transfered measurements", 9033), notStored);
    } else if (handled == info.Measured) {
        // Temperature and speed are the header's numbers, not counted by the import, and appear
        // only when all measurements were handled. Spectra that were not stored turn the last line
        // into the error text.
        text += Msg("seconds", 9023) + QLatin1Char('.') + line(Msg("Transfered measurements", 9032), import.Measurements)
            + line(Msg("Transfered spectra", 9187), import.Spectra)
            + line(Msg("Not Transfered spectra", 9542), import.SpectraNotStored)
            + line(Msg("Transfered temperature", 9188), info.TemperatureM)
            + line(Msg("Transfered speed", 9189), info.SpeedM) + crlf
            + (import.SpectraNotStored == 0 ? Msg("Route successfully unloaded!", 9034)
                                            : Msg("Route transferred with errors!", 10054));
    } else {
        text += Msg("seconds", 9023) + QLatin1Char('.') + crlf + Msg("Route transfered with error!", 9035)
            + line(Msg("Transfered measurements", 9032), import.Measurements)
            + line(Msg("Transfered spectra", 9187), import.Spectra)
            + line(Msg("Not Transfered spectra", 9542), import.SpectraNotStored)
            + line(Msg("Not transfered measurements", 9033), notStored);
    }
    // Follows all three forms of the text, so an aborted run lists its problems too.
    for (const QString &problem : import.Problems)
        text += crlf + problem;
    return text;
}
