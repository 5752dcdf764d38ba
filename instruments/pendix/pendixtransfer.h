#pragma once

#include "common/decoderesult.h"
#include "database/measurementrecords.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <optional>

class DbConnection;
class PendixLink;

// The balancer's file list and the transfer of one listed file into the
// measurement database.
//
// A row's key is its prefix ("MU", "M1", "M2" spectra; "CU", "C1", "C2"
// coast-downs; "EU" envelopes; "BA" balancing reports) followed by the file's
// directory line, whose last 19 characters are its date.

// The rows of one collector kind, as the window shows them. Sub-items from
// column 1: date, channel text, "Data lenght" (index of the file's last
// byte), unit, BC, speed, maximum frequency, "Yes"/"No" time signal. Icons
// index the main window's tree pictures.
struct PXListing
{
    // False when a mode, type or directory command failed: the caller connects
    // again. The rows are then empty.
    bool Answered = false;
    QList<MeasurementListItem> Rows;
    // Directory lines and files left out, each naming its file.
    QList<DecodeWarning> Warnings;
    // The spectrum rows that have a time signal: the row's key and the time
    // signal's own directory line, matched by name and date whatever the
    // blanks between them.
    QMap<QString, QString> TimeSignalLines;
};
PXListing ListPXFiles(PendixLink &link, int collectorKind, const std::function<void(float)> &progress = {});

// The list's date text of a date serial (short date and "hh:mm:ss").
QString PXListDateText(double serial);

// One transfer.
struct PXTransferRequest
{
    QString Key;                // the row's key
    qint32 TargetId = 0;        // DirectionID, or MachineID for balancing reports
    int CollectorKind = 0;      // PXCollector
    qint64 DataLength = 0;      // the row's "Data lenght": the index of the file's last byte
    bool HasTimeSignal = false; // the row's "Time signal" is "Yes"
    QString TimeSignalLine;     // the time signal's directory line; empty: the row's own
    double TransDate = 0;       // the window's transfer date
};

enum class PXTransferEnd
{
    Stored,      // every record of the entry is in the database
    OtherKind,   // not a kind the window transfers: nothing done
    Duplicate,   // the direction holds the measurement (with its time signal) already; nothing fetched
    // For the three below: nothing of the file that failed is stored; a
    // spectrum stored before its time signal failed stays (SpectraStored 1).
    WrongData,   // the file could not be decoded
    FetchFailed, // the instrument did not deliver the file
    NotStored,   // a writer refused or failed
    Error,       // a key, date or database look-up that could not be read
};

struct PXTransferOutcome
{
    PXTransferEnd End = PXTransferEnd::OtherKind;
    // For the user, naming the file (empty for Stored, OtherKind, Duplicate).
    QString Message;
    qint32 SpectraStored = 0;   // spectra written (0 or 1)
    qint32 EnvelopesStored = 0; // envelope spectra written (0 or 1)
};

// Fetches the file of `request.Key` over `link`, decodes it and stores it:
// a spectrum, then its time signal, each in its own transaction (the spectrum
// is stored before the time signal is fetched), a coast-down record or an
// envelope spectrum, a balancing report
// as plain text appended to the machine's note of the measurement day.
// A spectrum entry whose spectrum the direction holds is Duplicate unless it
// has a time signal that the direction lacks (a transfer that ended between
// the two): then only the spectrum's header and the time signal are fetched
// and the time signal stored (SpectraStored 0).
// `transferring` receives the status text while the file is fetched.
PXTransferOutcome TransferPXEntry(PendixLink &link, DbConnection &db, const PXTransferRequest &request,
                                  const std::function<void(const QString &status)> &transferring = {});

// What the Delete action does with a selected row. Erasing a two-channel
// file erases both its channels on the balancer.
struct PXErasePlan
{
    enum class Action
    {
        Nothing, // no such row kind for the collector kind, or no partner row
        Erase,
    };
    Action What = Action::Nothing;
    QString Type;           // "TF", "TB", "TU", "TE"
    QString FileName;       // the directory line
    QStringList RowsRemoved; // keys leaving the list once the erase succeeded
    // The rows of RowsRemoved whose measurement the database does not hold
    // (no tag; a balancing report is never tagged): the file is erased only
    // once the user agreed to lose them.
    QStringList Unstored;
};
// `tagOf` gives a listed row's tag by key (nullopt: no such row). The
// partner of a two-channel row is found by its key, wherever the list's
// sorting put it.
PXErasePlan PlanPXErase(int collectorKind, const QString &key,
                        const std::function<std::optional<QString>(const QString &key)> &tagOf);
// Runs the erase of the plan; true when the instrument confirmed it.
bool RunPXErase(PendixLink &link, const PXErasePlan &plan);
