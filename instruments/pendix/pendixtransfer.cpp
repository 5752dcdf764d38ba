/*
 * Lists the files a balancer holds as rows for a window, copies one listed file into the
 * measurement database and erases files on the balancer. ListPXFiles fetches a directory and makes
 * one or two rows of an entry, keyed by two letters plus the directory line. TransferPXEntry cuts
 * that key apart again to choose the look-up, the fetch, the decoder and the writer, and
 * PlanPXErase reads the same key to find the file and the partner channel. Nothing is kept here
 * between calls: state travels in the key, the request, the plan and the outcome.
 */
#include "instruments/pendix/pendixtransfer.h"

#include "common/messages.h"
#include "database/connection.h"
#include "database/hierarchytransaction.h"
#include "database/machinenotes.h"
#include "database/measurementbalancer.h"
#include "database/measurementdates.h"
#include "database/measurementwriters.h"
#include "instruments/pendix/pendixformats.h"
#include "instruments/pendix/pendixlink.h"

#include <QHash>
#include <QLocale>
#include <QTextDocument>

namespace {

// Pictures of new rows in the main window's tree pictures.
constexpr qint32 kIconSingle = 7;
constexpr qint32 kIconChannel1 = 9;
constexpr qint32 kIconChannel2 = 10;
constexpr qint32 kIconCoastSingle = 14;
constexpr qint32 kIconCoast1 = 15;
constexpr qint32 kIconCoast2 = 16;
constexpr qint32 kIconBalancing = 24;

QString Number(double value)
{
    return QLocale::system().toString(value, 'g', 7);
}

// Blanks are trimmed for messages only. Keys and link commands use the directory line as it came.
QString PendixtransferQuoted(const QString &name)
{
    return QStringLiteral("\"%1\"").arg(name.trimmed());
}

// Fills the key and columns 1 to 3. Kinds with more columns append their sub-items afterwards, so
// the order of appending decides the column: sub-item 3 is column 4.
MeasurementListItem Row(const QString &prefix, const PXDirectoryEntry &entry, double date, const QString &channels,
                        qint64 dataLength, qint32 icon)
{
    MeasurementListItem row;
    row.Key = prefix + entry.Line;
    row.Text = entry.Name;
    row.SubItems = {PXListDateText(date), channels, QString::number(dataLength)};
    row.Icon = icon;
    return row;
}

// Leaves one file out without ending the listing. The reason joins the warnings that the directory
// splitter already gave.
void Skip(PXListing &listing, const PXDirectoryEntry &entry, const QString &why)
{
    DecodeWarning w;
    w.Reason = QStringLiteral("%1: %2").arg(PendixtransferQuoted(entry.Line), why);
    listing.Warnings << w;
}

QString TransferringText(const QString &line, bool spaces)
{
    return GetMessageText(QStringLiteral("Transferring data"), 422)
        + (spaces ? QStringLiteral("...  ") : QStringLiteral("...")) + line;
}

// The two counters stay 0 here; a caller that stored something sets them on the returned outcome.
PXTransferOutcome End(PXTransferEnd end, const QString &message = QString())
{
    PXTransferOutcome outcome;
    outcome.End = end;
    outcome.Message = message;
    return outcome;
}

// Writes one record (with what its writer adds) in one transaction: all or
// nothing. `what` names the record for the message.
PXTransferOutcome StoreEntry(DbConnection &db, const QString &what,
                             const std::function<WriteOutcome(DbConnection &)> &write)
{
    HierarchyTransaction transaction(db);
    const WriteOutcome written = write(db);
    // A refusing writer may already have written part of its rows, so the transaction is taken
    // back before the reason is reported.
    if (!written.IsWritten()) {
        transaction.Rollback();
        return End(PXTransferEnd::NotStored,
                   GetMessageText(QStringLiteral("%1 was not stored: %2"), 14731).arg(what, written.Reason));
    }
    // A failed commit counts as not stored. The writer had succeeded by then, so the reason is
    // taken from the connection instead of from its result.
    if (!transaction.Commit())
        return End(PXTransferEnd::NotStored, GetMessageText(QStringLiteral("%1 was not stored: %2"), 14731)
                                                 .arg(what, DbErrorText(db.LastError())));
    return End(PXTransferEnd::Stored);
}

// Turns a look-up into an outcome: a failed search gives Error, a hit gives Duplicate. Stored
// means no more than "not found, go on" here, which is why callers return early on other values.
PXTransferOutcome Duplicate(const DbResult<bool> &found, const QString &fileName)
{
    if (!found)
        return End(PXTransferEnd::Error, GetMessageText(QStringLiteral("The database could not be searched for %1: %2"), 14732)
                                             .arg(PendixtransferQuoted(fileName), DbErrorText(found.Error())));
    return End(*found ? PXTransferEnd::Duplicate : PXTransferEnd::Stored);
}

} // namespace

// The window hands this text back as DateText when it marks the stored rows, so a change of format
// reaches that look-up too, not just the display.
QString PXListDateText(double serial)
{
    return BalancerDateText(serial);
}

// Answered turns true only once the directories have arrived. After that a header that fails costs
// its own file and not the listing, so an empty list with Answered true means there is nothing of
// this kind to show.
PXListing ListPXFiles(PendixLink &link, int collectorKind, const std::function<void(float)> &progress)
{
    PXListing listing;
    if (!link.SetPXMode(QStringLiteral("MT")))
        return listing;
    // An unknown kind, such as the -1 of a window with no kind chosen, is an empty answer and not
    // a link failure; otherwise the caller would connect again for nothing. The test also keeps
    // the index into types[] in range.
    if (collectorKind < PXCollector::Spectra || collectorKind > PXCollector::Envelope) {
        listing.Answered = true;
        return listing;
    }
    // Indexed by the collector kind, so the order has to follow the PXCollector values.
    // PlanPXErase pairs the same letters with the kinds by name.
    static const char *const types[] = {"TF", "TB", "TU", "TE"};
    QString directory;
    QString timeSignals;
    if (!link.SetPXType(QString::fromLatin1(types[collectorKind])) || !link.GetPXDirectory(directory))
        return listing;
    // Spectra need the directory of time signals as well. If it does not arrive the listing fails
    // as a whole, because rows would otherwise say "No" for spectra that do have a time signal.
    if (collectorKind == PXCollector::Spectra
        && (!link.SetPXType(QStringLiteral("TT")) || !link.GetPXDirectory(timeSignals)))
        return listing;
    listing.Answered = true;
    // For balancing reports a directory text of up to 20 characters counts as empty too; from 21
    // characters on it is split into entries.
    if (directory.isEmpty() || (collectorKind == PXCollector::Balancing && directory.size() <= 20))
        return listing;

    // The time signals by name and date: the balancer may put several blanks
    // between them, so the lines themselves are not compared.
    QHash<QString, QString> timeSignalLines;
    if (collectorKind == PXCollector::Spectra) {
        // The line break keeps name and date apart: "AB" with "1" and "A" with "B1" would
        // otherwise give the same key. Of two time signals with equal name and date, the later
        // line replaces the earlier.
        for (const PXDirectoryEntry &tt : SplitPXDirectory(timeSignals).Records)
            timeSignalLines.insert(tt.Name + QLatin1Char('\n') + tt.DateText, tt.Line);
    }
    const DecodeResult<PXDirectoryEntry> entries = SplitPXDirectory(directory);
    listing.Warnings = entries.Warnings;
    float fraction = 0;
    // The bar shows activity, not the share done: an entry adds one hundredth and the bar starts
    // again from 0 when it is full. A list of 250 files runs through it about two and a half
    // times.
    auto step = [&] {
        fraction += 0.01f;
        if (fraction > 1)
            fraction = 0;
        if (progress)
            progress(fraction);
    };
    for (const PXDirectoryEntry &entry : entries.Records) {
        step();
        // Index 1 asks for the date of the second channel. If that cannot be read the row shows
        // the entry's first date, whereas TransferPXEntry refuses such a key.
        const std::optional<double> second = PXEntryDate(entry.DateText, 1);
        const double secondDate = second.value_or(entry.MeasDate);
        QByteArray info;
        switch (collectorKind) {
        case PXCollector::Spectra: {
            const QString timeSignalLine =
                timeSignalLines.value(entry.Name + QLatin1Char('\n') + entry.DateText);
            const QString yes = timeSignalLine.isEmpty() ? QStringLiteral("No") : QStringLiteral("Yes");
            if (!link.GetPXFileInfoSB(entry.Line, info)) {
                Skip(listing, entry, GetMessageText(QStringLiteral("its header did not arrive."), 14733));
                // Leaves the switch and not the loop, so the next entry is still listed.
                break;
            }
            const PXFileHeader h = *ReadPXFileHeader(info);
            // A length of 0 marks a word count that PXFileLength does not accept. Such a row must
            // not be listed, since its data length later sets how many bytes the transfer asks
            // for.
            if (PXFileLength(h.WordCount) == 0) {
                Skip(listing, entry, GetMessageText(QStringLiteral("its header announces a size the balancer cannot hold."), 14734));
                break;
            }
            // Adds one channel as a row. Speed, maximum frequency and time signal come from the
            // shared header; date, unit and BC are given per channel.
            auto add = [&](const QString &prefix, double date, const QString &channels, qint32 icon, qint32 unit,
                           float bc) {
                MeasurementListItem row =
                    Row(prefix, entry, date, channels, PXDataLengthColumn(h.WordCount), icon);
                // The time signal lands in column 8, where the window compares it with the literal
                // "Yes" to build a request. That is why this word does not go through the message
                // table.
                row.SubItems << QString::number(unit) << Number(bc) << Number(h.MeasSpeed)
                             << QString::number(h.MaxFreq) << yes;
                if (!timeSignalLine.isEmpty())
                    listing.TimeSignalLines.insert(row.Key, timeSignalLine);
                listing.Rows << row;
            };
            // A count other than 1 is listed as a pair. Both rows hold the same directory line and
            // differ in the prefix, which lets the partner be found from either key.
            if (h.ChannelCount == 1) {
                add(QStringLiteral("MU"), entry.MeasDate, QStringLiteral("1/1"), kIconSingle, h.UnitCode1, h.BC1);
            } else {
                add(QStringLiteral("M1"), entry.MeasDate, QStringLiteral("1/2"), kIconChannel1, h.UnitCode1, h.BC1);
                add(QStringLiteral("M2"), secondDate, QStringLiteral("2/2"), kIconChannel2, h.UnitCode2, h.BC2);
            }
            break;
        }
        case PXCollector::Balancing: {
            // No header is fetched for a report: it has no channels to show, and its fetch takes
            // no length, so 0 is enough.
            MeasurementListItem row = Row(QStringLiteral("BA"), entry, entry.MeasDate, QString(), 0, kIconBalancing);
            row.SubItems[2] = QStringLiteral("0");
            listing.Rows << row;
            break;
        }
        case PXCollector::CoastDown: {
            if (!link.GetPXFileInfoCD(entry.Line, info)) {
                Skip(listing, entry, GetMessageText(QStringLiteral("its header did not arrive."), 14733));
                break;
            }
            const PXCoastDownHeader h = *ReadPXCoastDownHeader(info);
            // The coast-down header has a size of its own, which has to enter the length check;
            // the spectra and envelopes use the default.
            if (PXFileLength(h.WordCount, kPXCoastDownHeaderBytes) == 0) {
                Skip(listing, entry, GetMessageText(QStringLiteral("its header announces a size the balancer cannot hold."), 14734));
                break;
            }
            const qint64 length = PXDataLengthColumn(h.WordCount);
            if (h.ChannelCount == 1) {
                // Coast-down rows end after the data length. Their column 8 stays blank, so the
                // window asks for no time signal.
                listing.Rows << Row(QStringLiteral("CU"), entry, entry.MeasDate, QStringLiteral("1/1"), length,
                                    kIconCoastSingle);
            } else {
                listing.Rows << Row(QStringLiteral("C1"), entry, entry.MeasDate, QStringLiteral("1/2"), length,
                                    kIconCoast1);
                listing.Rows << Row(QStringLiteral("C2"), entry, secondDate, QStringLiteral("2/2"), length,
                                    kIconCoast2);
            }
            break;
        }
        case PXCollector::Envelope: {
            if (!link.GetPXFileInfoEN(entry.Line, info)) {
                Skip(listing, entry, GetMessageText(QStringLiteral("its header did not arrive."), 14733));
                break;
            }
            const PXFileHeader h = *ReadPXFileHeader(info);
            if (PXFileLength(h.WordCount) == 0) {
                Skip(listing, entry, GetMessageText(QStringLiteral("its header announces a size the balancer cannot hold."), 14734));
                break;
            }
            if (h.ChannelCount != 1) {
                Skip(listing, entry, GetMessageText(QStringLiteral("an envelope of two channels is not transferred."), 14735));
                break;
            }
            MeasurementListItem row = Row(QStringLiteral("EU"), entry, entry.MeasDate, QStringLiteral("1/1"),
                                          PXDataLengthColumn(h.WordCount), kIconSingle);
            // The unit is read from UnitCode2, unlike a one-channel spectrum, which uses
            // UnitCode1. BC is a fixed "0", in a column the window hides for envelopes.
            row.SubItems << QString::number(h.UnitCode2) << QStringLiteral("0") << Number(h.MeasSpeed);
            listing.Rows << row;
            break;
        }
        default:
            break;
        }
    }
    if (progress)
        progress(0);
    return listing;
}

// Goes in a fixed order: check the key, look for a duplicate, fetch, decode, store. The slow fetch
// comes after the look-up so that a known measurement costs no link time. The callback first runs
// when these checks have passed, from which the window tells that a fetch has begun; balancing
// reports do not call it.
PXTransferOutcome TransferPXEntry(PendixLink &link, DbConnection &db, const PXTransferRequest &request,
                                  const std::function<void(const QString &)> &transferring)
{
    auto status = [&](bool spaces, const QString &line) {
        if (transferring)
            transferring(TransferringText(line, spaces));
    };
    const QString prefix = request.Key.left(2);
    const QString line = request.Key.mid(2);
    if (request.CollectorKind < PXCollector::Spectra || request.CollectorKind > PXCollector::Envelope)
        return End(PXTransferEnd::OtherKind);
    const std::optional<double> first = PXEntryDate(request.Key.right(19), 0);
    const std::optional<double> second = PXEntryDate(request.Key.right(19), 1);
    // Two letters of prefix plus at least 20 characters of line, of which the last 19 are the
    // date. Both dates must read, even for a row that uses just one of them.
    if (request.Key.size() < 2 + 20 || !first || !second)
        return End(PXTransferEnd::Error, GetMessageText(QStringLiteral("The date of %1 cannot be read."), 14736).arg(PendixtransferQuoted(line)));
    // The row holds the index of the last byte, so the size is one more: an index of 2047 asks for
    // 2048 bytes.
    const qint64 fileLength = request.DataLength + 1;

    PXDecodeOptions options;
    options.Prefix = prefix;
    options.FileName = line;
    options.TransDate = request.TransDate;
    // The channels of a pair are looked up and stored under their own dates, so having stored M1
    // does not make M2 a duplicate.
    options.MeasDate = (prefix == QStringLiteral("M2") || prefix == QStringLiteral("C2")) ? *second : *first;
    const qint32 target = request.TargetId;
    const QString wrongKind = QStringLiteral("The row of %1 does not belong to the chosen kind of files.").arg(PendixtransferQuoted(line));

    switch (request.CollectorKind) {
    case PXCollector::Spectra: {
        // A key may come from a list of another kind, for instance "BA" while spectra are chosen.
        // It is turned away before the database or the link is used.
        if (prefix != QStringLiteral("MU") && prefix != QStringLiteral("M1") && prefix != QStringLiteral("M2"))
            return End(PXTransferEnd::Error, wrongKind);
        const PXTransferOutcome duplicate = Duplicate(FindDataByDate(db, target, options.MeasDate), line);
        if (duplicate.End == PXTransferEnd::Error)
            return duplicate;
        // A transfer that ended between the spectrum and its time signal (a
        // fetch that failed, the program ended) left the spectrum alone: the
        // entry is fetched again for its time signal, the spectrum's header
        // giving its line setting.
        const bool spectrumThere = duplicate.End == PXTransferEnd::Duplicate;
        if (spectrumThere) {
            if (!request.HasTimeSignal)
                return duplicate;
            const PXTransferOutcome timeThere = Duplicate(FindTimeSignalByDate(db, target, options.MeasDate), line);
            if (timeThere.End != PXTransferEnd::Stored)
                return timeThere;
        }
        status(true, line);
        PXFileHeader header;
        // Starts as Stored with a count of 0, so a run that adds just the missing time signal
        // succeeds without counting a spectrum again.
        PXTransferOutcome outcome = End(PXTransferEnd::Stored);
        if (spectrumThere) {
            QByteArray info;
            if (!link.GetPXFileInfoSB(line, info))
                return End(PXTransferEnd::FetchFailed, link.FailureText());
            // A header fetch hands back 50 bytes at least: the header reads.
            header = *ReadPXFileHeader(info);
        } else {
            QByteArray file;
            if (!link.GetPXFileSB(line, file, fileLength))
                return End(PXTransferEnd::FetchFailed, link.FailureText());
            // The decoder also fills the header, whose line setting the time signal below needs.
            DecodeResult<MeasurementRecord> spectrum = DecodePXSpectrum(file, options, &header);
            if (!spectrum.IsDecoded())
                return End(PXTransferEnd::WrongData, spectrum.RefusedReason);
            // The spectrum is stored before its time signal is asked for: a
            // time signal that then does not come leaves the spectrum stored.
            outcome = StoreEntry(db, PendixtransferQuoted(line),
                                 [&](DbConnection &c) { return SaveSpectrumData(c, target, spectrum.Records[0]); });
            if (outcome.End != PXTransferEnd::Stored)
                return outcome;
            outcome.SpectraStored = 1;
            if (!request.HasTimeSignal)
                return outcome;
        }
        // Carries the spectrum count into a later failure. The window must still learn that a
        // spectrum was written, because its alarm work at closing depends on the count.
        auto spectrumKept = [&](PXTransferEnd end, const QString &why) {
            PXTransferOutcome kept = End(end, why);
            kept.SpectraStored = outcome.SpectraStored;
            return kept;
        };
        QByteArray tt;
        // The whole file for every channel, the single one's too, so that
        // its last sample arrives whole.
        if (!link.GetPXFileTT(request.TimeSignalLine.isEmpty() ? line : request.TimeSignalLine, tt,
                              kPXTimeSignalFileBytes))
            return spectrumKept(PXTransferEnd::FetchFailed, link.FailureText());
        DecodeResult<MeasurementRecord> signal = DecodePXTimeSignal(tt, header.LinesSetting, options);
        if (!signal.IsDecoded())
            return spectrumKept(PXTransferEnd::WrongData, signal.RefusedReason);
        const PXTransferOutcome stored =
            StoreEntry(db, GetMessageText(QStringLiteral("The time signal of %1"), 14737).arg(PendixtransferQuoted(line)),
                       [&](DbConnection &c) { return SaveTimeSignalData(c, target, signal.Records[0]); });
        // Returns the earlier outcome and not this one, which knows nothing of the stored
        // spectrum.
        return stored.End == PXTransferEnd::Stored ? outcome : spectrumKept(stored.End, stored.Message);
    }
    case PXCollector::Balancing: {
        if (prefix != QStringLiteral("BA"))
            return End(PXTransferEnd::Error, wrongKind);
        QString text;
        if (!link.GetPXFileBB(line, text))
            return End(PXTransferEnd::FetchFailed, link.FailureText());
        // The report goes in as plain text: its "\", "{" and "}" stay
        // characters of the note, never rich-text commands.
        QTextDocument document;
        document.setPlainText(text);
        // The report is appended to the note under the first date, and no search for a duplicate
        // comes before it.
        return StoreEntry(db, PendixtransferQuoted(line), [&](DbConnection &c) { return AppendMachineNote(c, target, *first, document); });
    }
    case PXCollector::CoastDown: {
        if (prefix != QStringLiteral("CU") && prefix != QStringLiteral("C1") && prefix != QStringLiteral("C2"))
            return End(PXTransferEnd::Error, wrongKind);
        const PXTransferOutcome duplicate = Duplicate(FindRunOutByDate(db, target, options.MeasDate), line);
        if (duplicate.End != PXTransferEnd::Stored)
            return duplicate;
        status(false, line);
        QByteArray file;
        if (!link.GetPXFileCD(line, file, fileLength))
            return End(PXTransferEnd::FetchFailed, link.FailureText());
        DecodeResult<MeasurementRecord> record = DecodePXCoastDown(file, options);
        if (!record.IsDecoded())
            return End(PXTransferEnd::WrongData, record.RefusedReason);
        // Saved through the spectrum writer, but SpectraStored stays 0, so a session of
        // coast-downs alone starts no alarm work when the window closes.
        return StoreEntry(db, PendixtransferQuoted(line), [&](DbConnection &c) { return SaveSpectrumData(c, target, record.Records[0]); });
    }
    case PXCollector::Envelope: {
        if (prefix != QStringLiteral("EU"))
            return End(PXTransferEnd::Error, wrongKind);
        const PXTransferOutcome duplicate = Duplicate(FindEnvelopeByDate(db, target, options.MeasDate), line);
        if (duplicate.End != PXTransferEnd::Stored)
            return duplicate;
        status(true, line);
        QByteArray file;
        PXEnvelopeOverall values;
        if (!link.GetPXFileEN(line, file, fileLength, values))
            return End(PXTransferEnd::FetchFailed, link.FailureText());
        DecodeResult<MeasurementRecord> record = DecodePXEnvelope(file, options);
        if (!record.IsDecoded())
            return End(PXTransferEnd::WrongData, record.RefusedReason);
        PXTransferOutcome outcome =
            StoreEntry(db, PendixtransferQuoted(line), [&](DbConnection &c) { return SaveEnvelopeData(c, target, record.Records[0]); });
        // Counted after the commit, so a refused or rolled back envelope leaves the count at 0.
        if (outcome.End == PXTransferEnd::Stored)
            outcome.EnvelopesStored = 1;
        return outcome;
    }
    default:
        return End(PXTransferEnd::OtherKind);
    }
}

// Decides without touching the balancer or the list. The plan begins as Nothing and turns to Erase
// when the prefix fits the kind and, for a pair, the partner row is there.
PXErasePlan PlanPXErase(int collectorKind, const QString &key,
                        const std::function<std::optional<QString>(const QString &)> &tagOf)
{
    PXErasePlan plan;
    const QString prefix = key.left(2);
    plan.FileName = key.mid(2);
    struct KindRows
    {
        int Kind;
        const char *Type;
        const char *Single;
        const char *First;
        const char *Second;
    };
    // A null Single accepts whatever prefix the key has, as for reports. A null First means the
    // kind has no pairs.
    static const KindRows kinds[] = {
        {PXCollector::Spectra, "TF", "MU", "M1", "M2"},
        {PXCollector::Balancing, "TB", nullptr, nullptr, nullptr},
        {PXCollector::CoastDown, "TU", "CU", "C1", "C2"},
        {PXCollector::Envelope, "TE", "EU", nullptr, nullptr},
    };
    for (const KindRows &k : kinds) {
        if (k.Kind != collectorKind)
            continue;
        plan.Type = QString::fromLatin1(k.Type);
        const bool single = k.Single == nullptr ? true : prefix == QLatin1String(k.Single);
        const bool pair = k.First != nullptr && (prefix == QLatin1String(k.First) || prefix == QLatin1String(k.Second));
        // A missing row, an empty tag and a tag of blanks all count as not stored.
        auto unstored = [&](const QString &row) {
            const std::optional<QString> tag = tagOf(row);
            return !tag || tag->trimmed().isEmpty();
        };
        if (single) {
            plan.What = PXErasePlan::Action::Erase;
            plan.RowsRemoved = {key};
        } else if (pair) {
            const QString partner = PXPartnerKey(key);
            // Type and FileName are already filled at this point, so a caller has to go by What
            // and not by those fields.
            if (!tagOf(partner))
                return plan;
            plan.What = PXErasePlan::Action::Erase;
            plan.RowsRemoved = {key, partner};
        }
        // Checks the partner too: with M1 stored and M2 not, Unstored holds the key of M2,
        // although the user may have selected M1.
        for (const QString &row : plan.RowsRemoved) {
            if (unstored(row))
                plan.Unstored << row;
        }
    }
    return plan;
}

// A plan of Nothing returns false without a command being sent. The type letters choose the erase
// command, as the kinds have separate ones.
bool RunPXErase(PendixLink &link, const PXErasePlan &plan)
{
    if (plan.What != PXErasePlan::Action::Erase)
        return false;
    if (plan.Type == QStringLiteral("TF"))
        return link.ErasePXFileSB(plan.FileName);
    if (plan.Type == QStringLiteral("TB"))
        return link.ErasePXFileBB(plan.FileName);
    if (plan.Type == QStringLiteral("TU"))
        return link.ErasePXFileCD(plan.FileName);
    if (plan.Type == QStringLiteral("TE"))
        return link.ErasePXFileEN(plan.FileName);
    return false;
}
