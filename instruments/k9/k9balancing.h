#pragma once

#include "common/capabilities.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>
#include <QtGlobal>

#include <array>

class QTextDocument;
class ReportDocument;

// modVOVIZE9MEASUREMENT, balancing half: the decoded record of a stored
// balancing run (".QM4" file and one 0 byte) and the balancing report printed
// from it.
//
// Layout after the common header (bytes 0..276): 284 run count, 302 grade
// code, 303 rotor type, 307 run count (version 100), 308 balancing speed
// (single, rev/s), 312 flags (0x200: initial and final unbalance present),
// 316 service speed (RPM), 320 rotor mass (kg), 324/328 radii R1/R2 (mm),
// 332/336/340 H, H1, L (mm), 344/348 permissible masses (g), 608 and 1120 the
// run tables of planes 1 and 2 (64 pairs amplitude, phase), 1644 trial mass,
// 1656/1664 residual masses, 1672/1680 initial masses, 1688 matrix a11..a22,
// 1704 matrix b11..b22. The decoder reads up to byte 1719.

// The values the balancing report prints.
struct BalancingReportValues
{
    double BalancingDate = 0; // date serial with time
    qint16 RotorType = 0;     // 0 wide, 1 double overhung, 2 one plane
    qint16 RunCount = 0;      // the final run
    float BalanceGrade = 0;   // G, mm/s
    bool GradeKnown = false;
    bool UnbalanceKnown = false;
    float BalancingSpeed = 0; // RPM, whole
    float ServiceSpeed = 0;   // RPM, whole
    float RotorMass = 0;      // kg, one decimal
    float RadiusR1 = 0, RadiusR2 = 0;
    float DimensionH = 0, DimensionH1 = 0, DimensionL = 0;
    float PermissibleMassLeft = 0, PermissibleMassRight = 0;
    std::array<float, 65> AmplitudeLeft{}, PhaseLeft{}, AmplitudeRight{}, PhaseRight{};
    float TrialMass = 0;
    float ResidualMassLeft = 0, ResidualMassRight = 0;
    float InitialMassLeft = 0, InitialMassRight = 0;
    float MatrixA11 = 0, MatrixA12 = 0, MatrixA21 = 0, MatrixA22 = 0;
    float MatrixB11 = 0, MatrixB12 = 0, MatrixB21 = 0, MatrixB22 = 0;
    QString ToleranceLeft, ToleranceRight; // "OK" or "not OK"
};

extern BalancingReportValues CurrentBalancing;

// The least size of a stored record the decoder reads (bytes 0..1719).
constexpr qsizetype MinimumBalancingRecordSize = 1720;
// The most runs the run tables hold.
constexpr int MaximumBalancingRuns = 64;

// G in mm/s of a grade code 1..7 (0.4, 1, 2.5, 6.3, 16, 40, 1000), setting
// GradeKnown of CurrentBalancing; 0 with GradeKnown false for other codes.
float BalanceGradeValue(quint8 code);

// Decodes a stored record (already checked for mark, length and version)
// into CurrentBalancing and the common fields of CurrentFileHeader. Refused
// (false, `reason` set, nothing changed) for a record shorter than 1720
// bytes or a run count above 64.
bool ParseBalancingFile(QByteArrayView record, QString *reason);

// Texts of the report.
QString RotorTypeText(qint16 rotorType);
QString SpeedText(float rpm);
QString MassText(float grams);
QString DisplacementText(float micrometres);
// Mode 0 value and unit, 1 value, 2 unit; other modes "".
QString UnbalanceText(float gmm, quint8 mode = 0);
QString AngleText(float degrees);

// The rotor sketch of a rotor type (338 x 161 pixels), drawn on a PlotCanvas;
// a null image for other types.
namespace frmK8BalancingPicture {
QImage Sketch(qint16 rotorType);
}

// The report of the record decoded last, as a new document of `control`,
// with `header` printed first and the sections switched on in `sections`.
void PrintBalancingReport(ReportDocument &control, const QTextDocument &header, double date,
                          const BalancingReportSections &sections);
// The one-page error report with `error` and the caller's `date`.
void PrintBalancingReportError(ReportDocument &control, const QTextDocument &header, const QString &error,
                               double date);

// The service the day notes and the balancing report window print through.
class K9BalancingReportPrinter : public BalancingReportPrinter
{
public:
    bool ParseBalancingFile(const QByteArray &record, QString *reason) override;
    void PrintBalancingReport(ReportDocument &control, const QTextDocument &header, double date,
                              const BalancingReportSections &sections) override;
    void PrintBalancingReportError(ReportDocument &control, const QTextDocument &header, const QString &error,
                                   double date) override;
};

// Provides the K9BalancingReportPrinter service (once).
void ProvideBalancingReportPrinter();
