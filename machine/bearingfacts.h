#pragma once

#include <QList>
#include <QString>

class QIODevice;

// Sourced bearing facts (a CSV table with the header
// designation,type,elements,element_diameter_mm,pitch_diameter_mm,contact_angle_deg,
// bpfo,bpfi,bsf,ftf,factors_origin,source) and the shipped library built from them.

struct BearingFact
{
    QString Designation; // maker and model, e.g. "SKF 6205-2RS JEM"
    QString Type;
    double Elements = 0.0;
    double ElementDiameterMm = 0.0;
    double PitchDiameterMm = 0.0;
    double ContactAngleDeg = 0.0;
    double BPFO = 0.0; // published factors, orders of shaft speed
    double BPFI = 0.0;
    double BSF = 0.0;
    double FTF = 0.0;
    QString FactorsOrigin;
    QString Source;

    // The maker: the designation up to its first blank; the model: the rest.
    QString Manufacturer() const;
    QString Model() const;
};

struct BearingFactsResult
{
    QList<BearingFact> Facts;
    QStringList Warnings; // one per line that was left out, with its line number
};

// Reads the table (UTF-8, comma separated, fields may be quoted with "").
// A line whose numbers do not read or whose geometry cannot be a bearing is
// left out with a warning.
BearingFactsResult ReadBearingFacts(QIODevice &device);

// Writes a new library at `path` (which must not exist yet) holding every fact
// as a read-only model of a read-only manufacturer, its factors computed from
// its geometry. False, with the reason in `error`, on any failure; the partly
// written file is then removed.
bool BuildBearingLibrary(const QList<BearingFact> &facts, const QString &path, QString *error = nullptr);
