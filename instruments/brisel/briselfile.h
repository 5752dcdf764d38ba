#pragma once

#include "instruments/brisel/briselrecords.h"

#include <QByteArray>
#include <QList>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

// A Brisel transfer file (".jxr"): the meter's recorded replies of an unload.
// Table InfoDB (one row) describes it; table Data holds a row per measured
// route point with the measurement frame (Status_M, Lenght_M, RecContents)
// and the spectrum frame (Status_S, Lenght_S, specDATA). The file is only read.

struct BriselFileInfo
{
    double TimeStamp = 0; // day serial of the download
    quint8 FileType = 0;
    quint8 Version = 0;
    qint32 DataBaseID = 0;
    QString RouteName;
    qint16 TotalMeas = 0;
    qint16 Measured = 0;
    qint16 VibrationM = 0;
    qint16 TemperatureM = 0;
    qint16 SpeedM = 0;
    QString BRISEL_SN;
    QString BRISEL_Firmware;
};

struct BriselFileRecord
{
    quint8 Status_M = 0;
    qint32 Lenght_M = 0;
    QByteArray RecContents;
    quint8 Status_S = 0;
    qint32 Lenght_S = 0;
    QByteArray specDATA;
};

struct BriselTransferFile
{
    QString Path;
    BriselFileInfo Info;
};

// What OpenTransferFile found.
enum class BriselFileOpen
{
    Opened,
    CannotOpen,    // no file, no InfoDB row, a column missing, null or out of range
    NotRecognized, // FileType is not 1
    BadVersion,    // Version is not 1
};
// Reads the InfoDB row of `path`; the message for the user (naming the file)
// comes with every outcome but Opened.
BriselFileOpen OpenTransferFile(const QString &path, BriselTransferFile &file, QString &message);

// The labels of an opened file: serial, firmware, download date, records, route.
// The serial number as the file window shows it: the number the trimmed text
// begins with (an optional sign, digits, an optional decimal part, blanks
// between them skipped), in its shortest decimal form; "0" when the text
// begins with no number ("00123" gives "123", "12 345" "12345").
QString SerialNumberText(const QString &serial);

QStringList UpdateLabels(const BriselFileInfo &info);
// The download-date label for `stamp` ("Download date: " and the date and
// time in the user's long formats), as UpdateLabels gives it.
QString DownloadDateLabel(const QDateTime &stamp);

struct BriselFileImport
{
    bool Read = false;      // the Data table could be read
    QString ReadError;
    bool Aborted = false;
    qint32 Measurements = 0;    // measurement frames handed on (n)
    qint32 Spectra = 0;         // spectra stored (s)
    qint32 SpectraNotStored = 0; // spectra refused or failed (e)
    qint32 ShortRows = 0;       // rows whose blob is shorter than its length: skipped
    qint32 Stored = 0;          // measurements stored
    qint32 PassedOver = 0;      // measurements with nothing to store (an empty slot, an unknown direction)
    QStringList Problems;       // one line each, with the row number
};

// Imports the first Measured rows of Data: every measurement frame first, then
// every spectrum frame, into `store`. `abortRequested` is asked after every row.
BriselFileImport ImportTransferFile(const BriselTransferFile &file, BriselRecordStore &store,
                                    const std::function<bool()> &abortRequested,
                                    const BriselProgress &progress);

// The report of an import that took `seconds`.
QString BriselFileReport(const BriselFileInfo &info, const BriselFileImport &import, double seconds);
