/*
 * Fills an empty measurement database with made-up plants, machines and months of vibration data,
 * computed from machine templates and a seeded random generator. FillDemonstrationDatabase checks
 * the database and the options, opens one transaction and lets Generator::Run walk from plant to
 * machine, point and direction, storing a direction's measurements once its row exists. The
 * generator carries the connection, the random numbers, the counts and the error text through that
 * walk. Process readings must come before the day notes, which read the temperature state they
 * leave. A failed insert or a refused measurement ends the walk, and the transaction is rolled
 * back.
 */
#include "database/demodata.h"
#include "common/messages.h"

#include "common/spectrumblock.h"
#include "common/rtf.h"
#include "database/byteflags.h"
#include "database/connection.h"
#include "database/machinenotes.h"
#include "database/manualentry.h"
#include "database/measurementcommon.h"
#include "database/measurementsettings.h"
#include "database/measurementwriters.h"

#include <QDate>
#include <QMap>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <vector>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kDemodataPi = kTwoPi / 2.0;

// The four numbers multiply the shaft speed: at 24.75 Hz the 6205's bpfo of 3.585 puts the
// outer-race frequency at 88.73 Hz.
struct BearingFactors
{
    const char *type;
    float ftf, bsf, bpfo, bpfi;
};
constexpr BearingFactors k6309{"6309", 0.384f, 2.03f, 3.07f, 4.93f};
constexpr BearingFactors k6205{"6205", 0.398f, 2.357f, 3.585f, 5.415f};
constexpr BearingFactors k22216{"22216", 0.41f, 2.72f, 7.35f, 9.65f};

// OuterRace raises Condition::severity in the second half of the period, Unbalance raises the
// factor on 1x from the start. RoundNote chooses its wording by the same values.
enum class Fault { None, OuterRace, Unbalance };

struct PointTemplate
{
    const char *name;
    BearingFactors bearing;
    bool motor;         // twice the line frequency shows
    // A count above zero also decides which points get envelope records and which can carry the
    // machine's coast-down.
    qint32 passCount;   // vanes or blades seen here (0: none)
    bool triaxial;
    // A null third entry ends the list. A point has two or three directions, and the count of
    // directions in Run relies on the first two being there.
    const char *directions[3];
    Fault fault;
};

struct MachineTemplate
{
    const char *name;
    // Nominal shaft speed; 24.75 Hz is 1485 rpm, a little under the 1500 rpm of a four-pole field
    // on a 50 Hz line.
    float speedHz;
    float lineHz;
    qint16 poles;
    qint16 bars;
    float amplitude1x; // mm/s RMS, horizontal
    std::vector<PointTemplate> points;
};

// Built on the first call and handed out by reference, so references to a machine or its points
// stay valid for the whole run. Callers pick a template with mi % 3 and number the repeats with mi
// / 3; those divisors must follow the size of this array.
const std::array<MachineTemplate, 3> &Machines()
{
    static const std::array<MachineTemplate, 3> machines{{
        {"Cooling Water Pump P-101", 24.75f, 50.0f, 4, 28, 1.4f,
         {{"Motor NDE", k6309, true, 0, false, {"H", "V", nullptr}, Fault::None},
          {"Motor DE", k6309, true, 0, true, {"X", "Y", "Z"}, Fault::None},
          {"Pump DE", k6205, false, 5, false, {"H", "V", "A"}, Fault::OuterRace},
          {"Pump NDE", k6205, false, 5, false, {"H", "V", nullptr}, Fault::None}}},
        {"Supply Fan F-201", 16.2f, 50.0f, 6, 44, 1.1f,
         {{"Motor DE", k6309, true, 0, false, {"H", "V", nullptr}, Fault::None},
          {"Fan DE", k22216, false, 8, false, {"H", "V", "A"}, Fault::Unbalance},
          {"Fan NDE", k22216, false, 8, false, {"H", "V", nullptr}, Fault::Unbalance}}},
        {"Process Pump P-102", 49.5f, 50.0f, 2, 32, 0.9f,
         {{"Motor DE", k6309, true, 0, false, {"H", "V", nullptr}, Fault::None},
          {"Pump DE", k6205, false, 7, true, {"X", "Y", "Z"}, Fault::None}}},
    }};
    return machines;
}

float DirectionFactor(int index, bool triaxial)
{
    // Horizontal, vertical, axial (or X, Y, Z): the stiffer directions move less.
    static const float factors[3] = {1.0f, 0.75f, 0.45f};
    Q_UNUSED(triaxial);
    return factors[index];
}

// Adds a peak of RMS amplitude `a` at `f` Hz to lines whose value i lies at
// (i + 1) x spacing, spread over the lines within two of it the way a
// Hanning-windowed FFT spreads a tone: a line d lines away from the tone gets
// a x sinc(d) / (1 - d^2). The spectrum's peak interpolation then finds the
// tone on its own frequency. Amplitudes add as powers.
void AddPeak(std::vector<float> &lines, float spacing, double f, double a)
{
    if (a <= 0.0 || f <= 0.0)
        return;
    const double x = f / spacing - 1.0;
    const auto hanning = [](double d) {
        d = std::fabs(d);
        // At distances 0 and 1 the formula would divide zero by zero, so its limits, 1 and 0.5,
        // are returned directly.
        if (d < 1e-9)
            return 1.0;
        if (std::fabs(d - 1.0) < 1e-9)
            return 0.5;
        if (d >= 2.0)
            return 0.0;
        return std::fabs(std::sin(kDemodataPi * d) / (kDemodataPi * d) / (1.0 - d * d));
    };
    for (long i = static_cast<long>(std::ceil(x - 2.0)); i <= static_cast<long>(std::floor(x + 2.0)); ++i) {
        // Lines outside the spectrum are skipped, so a harmonic above its range simply does not
        // appear. The test on the signed index has to come before the casts to size_t.
        if (i < 0 || i >= static_cast<long>(lines.size()))
            continue;
        const double add = a * hanning(static_cast<double>(i) - x);
        const double v = lines[static_cast<size_t>(i)];
        // Root of the summed squares: a line at 0.3 that receives 0.4 becomes 0.5, not 0.7.
        lines[static_cast<size_t>(i)] = static_cast<float>(std::sqrt(v * v + add * add));
    }
}

// State of one direction in one round. AddMeasurements sets it once and uses it for the spectrum,
// the envelope and the time signal, so that the three agree on speed and fault.
struct Condition
{
    double severity = 0;   // outer-race defect, 0..1
    double unbalance = 1;  // factor on 1x
    double speed = 0;      // Hz this month
};

// Working state of one run. It holds references to the connection and the options, so both must
// outlive it. The vibration data draw from one random sequence: adding, removing or moving a draw
// changes the values that follow for the same seed.
struct Generator
{
    Generator(DbConnection &connection, const DemoDataOptions &o) : db(connection), options(o) {}

    DbConnection &db;
    const DemoDataOptions &options;
    DemoDataSummary summary;
    std::mt19937 random;
    std::normal_distribution<double> gauss{0.0, 1.0};
    QString error;
    // AddProcessPoints fills it and AddDayNotes reads it for the same machine. With several plants
    // the same days are written again, so a machine's notes have to be stored before the next
    // plant's readings.
    std::map<QDate, bool> bearingWarm; // the first machine's bearing temperature in its warning band, by day

    // A factor around 1 with a normal spread: for 0.06 about two draws in three lie between 0.94
    // and 1.06. It is not clipped, so spreads must stay small.
    double Noise(double spread) { return 1.0 + spread * gauss(random); }

    // Takes the text from the connection's last error, so it belongs directly after the failed
    // call, before another database call. It returns false so that callers can return its result.
    bool Fail(const QString &what)
    {
        error = what + QStringLiteral(": ") + db.LastError().description;
        return false;
    }

    // A measurement the writer did not store, refused or failed, stops the
    // generation: a summary never counts a record that is not there.
    bool Stored(const WriteOutcome &outcome, const QString &what)
    {
        if (outcome.IsWritten())
            return true;
        error = what + QStringLiteral(": ") + outcome.Reason;
        return false;
    }

    // Lays a random floor over the lines and then adds the peaks of shaft, line, pass and bearing
    // frequencies with AddPeak. The number of lines comes from the options; 400 lines reach up to
    // 500 Hz.
    std::vector<float> VelocitySpectrum(const MachineTemplate &m, const PointTemplate &p, int dir, const Condition &c)
    {
        // Must equal the BandWidth and the spacing that StoreSpectrum uses, or the peaks would be
        // read at other frequencies than they were made for.
        const float spacing = 1.25f;
        std::vector<float> lines(static_cast<size_t>(options.SpectrumLines));
        std::uniform_real_distribution<double> floor(0.004, 0.018);
        for (size_t i = 0; i < lines.size(); ++i) {
            const double f = (double(i) + 1) * spacing;
            // The floor falls with frequency: its second factor is about 6.5 at 1.25 Hz and 3 at
            // 30 Hz. A defect of severity 1 lifts it five times above 400 Hz but only 1.8 times at
            // and below that.
            lines[i] = static_cast<float>(floor(random) * (1.0 + 6.0 / (1.0 + f / 15.0))
                                          * (1.0 + 4.0 * c.severity * (f > 400 ? 1.0 : 0.2)));
        }
        const double d = DirectionFactor(dir, p.triaxial);
        const double s = c.speed;
        // The 1x peak. Its harmonics below are fractions of it, so unbalance raises them as well.
        const double a1 = m.amplitude1x * d * c.unbalance * Noise(0.06);
        AddPeak(lines, spacing, s, a1);
        AddPeak(lines, spacing, 2 * s, a1 * (p.motor ? 0.42 : 0.3) * Noise(0.1) * (dir == 2 ? 1.6 : 1.0));
        AddPeak(lines, spacing, 3 * s, a1 * 0.12 * Noise(0.1));
        // Twice a 50 Hz line is 100 Hz whatever the shaft speed. On the 49.5 Hz pump this lies
        // less than one line from 2x at about 99 Hz, and the two peaks merge.
        if (p.motor)
            AddPeak(lines, spacing, 2 * m.lineHz, 0.22 * d * Noise(0.1));
        if (p.passCount > 0) {
            AddPeak(lines, spacing, p.passCount * s, 0.55 * d * Noise(0.12));
            AddPeak(lines, spacing, 2 * p.passCount * s, 0.2 * d * Noise(0.12));
        }
        // Four harmonics of the outer-race frequency fall off as 1/k, each with sidebands one
        // shaft speed away at 30 percent. For the 6205 at 24.75 Hz the first stands at 88.7 Hz,
        // its sidebands at 64.0 and 113.5 Hz.
        if (c.severity > 0) {
            const double bpfo = p.bearing.bpfo * s;
            for (int k = 1; k <= 4; ++k) {
                const double a = 5.8 * c.severity * d / k * Noise(0.08);
                AddPeak(lines, spacing, k * bpfo, a);
                AddPeak(lines, spacing, k * bpfo - s, 0.3 * a);
                AddPeak(lines, spacing, k * bpfo + s, 0.3 * a);
            }
        }
        return lines;
    }

    // The envelope has 400 lines of 1.25 Hz whatever options.SpectrumLines says. Without a defect
    // it holds a low floor and a faint 1x. With one come five harmonics; at 24.75 Hz the fifth of
    // the 6205 lies at 443.6 Hz, still inside the 500 Hz range.
    std::vector<float> EnvelopeSpectrum(const PointTemplate &p, const Condition &c)
    {
        const float spacing = 1.25f;
        std::vector<float> lines(400);
        std::uniform_real_distribution<double> floor(0.001, 0.006);
        for (float &v : lines)
            v = static_cast<float>(floor(random) * (1.0 + 3.0 * c.severity));
        AddPeak(lines, spacing, c.speed, 0.02 * Noise(0.1));
        if (c.severity > 0) {
            const double bpfo = p.bearing.bpfo * c.speed;
            for (int k = 1; k <= 5; ++k)
                AddPeak(lines, spacing, k * bpfo, 0.9 * c.severity / k * Noise(0.08));
        }
        return lines;
    }

    // Adds up 1x, 2x at 0.4 of its size and a little noise, and with a defect a train of decaying
    // impacts. The speed and severity are those of the spectrum of the same round.
    std::vector<float> TimeSignal(const MachineTemplate &m, const PointTemplate &p, int dir, const Condition &c)
    {
        // 0.4 s at 2560 samples a second.
        const int n = 1024;
        const double rate = 2560.0;
        std::vector<float> x(n);
        const double d = DirectionFactor(dir, p.triaxial);
        // The template gives RMS values while a sine is scaled by its peak, hence the square root
        // of two: 1.4 mm/s becomes 1.98.
        const double a1 = m.amplitude1x * d * c.unbalance * std::sqrt(2.0);
        const double bpfo = p.bearing.bpfo * c.speed;
        std::uniform_real_distribution<double> phase(0, kTwoPi);
        // Drawn once per signal, outside the loop, so both sines run on without jumps while
        // separate signals start at different points of the turn.
        const double p1 = phase(random), p2 = phase(random);
        for (int i = 0; i < n; ++i) {
            const double t = i / rate;
            double v = a1 * std::sin(kTwoPi * c.speed * t + p1) + 0.4 * a1 * std::sin(kTwoPi * 2 * c.speed * t + p2)
                + 0.03 * gauss(random);
            if (c.severity > 0) {
                // Time since the latest impact. At 88.73 Hz impacts come 11.27 ms apart; each
                // rings at 620 Hz and has decayed to about 13 percent when the next one starts.
                const double since = std::fmod(t, 1.0 / bpfo);
                v += 3.0 * c.severity * std::exp(-since * 180.0) * std::sin(kTwoPi * 620.0 * since);
            }
            x[static_cast<size_t>(i)] = static_cast<float>(v);
        }
        return x;
    }

    // Returns 60 triples of speed in Hz, amplitude and phase in degrees, encoded as one run of 180
    // floats. The record made in AddPoints gives the number of triples as NoLines, so that 60 and
    // n here have to change together.
    QByteArray CoastDownPoints(const MachineTemplate &m)
    {
        // Run-down from running speed to 2 Hz through a resonance at 0.6 x running speed.
        const int n = 60;
        std::vector<float> values;
        const double fn = 0.6 * m.speedHz;
        const double zeta = 0.08;
        for (int j = 0; j < n; ++j) {
            // Dividing by n - 1 makes both ends exact: a 24.75 Hz machine starts at 24.75 Hz for j
            // = 0 and ends at 2 Hz for j = 59.
            const double f = m.speedHz - (m.speedHz - 2.0) * j / (n - 1);
            const double r = f / fn;
            // Unbalance response of a damped single-mass system. At the resonance r is 1 and the
            // factor is 1 / (2 x 0.08) = 6.25; at running speed r is 1.67 and the factor about
            // 1.55.
            const double response = r * r / std::sqrt((1 - r * r) * (1 - r * r) + (2 * zeta * r) * (2 * zeta * r));
            const double amplitude = 0.9 * m.amplitude1x * response * Noise(0.03);
            // atan2 lets the angle rise smoothly from 0 through 90 degrees at the resonance
            // towards 180, where a plain arctangent would jump. The fixed 20 degrees shift the
            // resonance to 110.
            const double phase = std::atan2(2 * zeta * r, 1 - r * r) * 360.0 / kTwoPi + 20.0;
            values.push_back(static_cast<float>(f));
            values.push_back(static_cast<float>(amplitude));
            values.push_back(static_cast<float>(phase));
        }
        return EncodeStoredValues(values.data(), static_cast<qsizetype>(values.size()));
    }

    // Turns one set of lines into a record: SpectrumOverallValues works out the overall and peak
    // values, then the writer stores it. The date is a day number whose fraction is the time of
    // day. The summary counts the spectrum only once it is stored.
    bool StoreSpectrum(qint32 directionId, double date, const std::vector<float> &lines, const Condition &c, float bc)
    {
        MeasurementRecord r;
        r.MeasDate = date;
        r.TransDate = std::floor(date) + 0.6875; // transferred at 16:30 that day
        r.UnitCode = 2;
        r.MeasSpeed = static_cast<float>(c.speed);
        r.BC = bc;
        r.BandWidth = 1.25f;
        QByteArray input = EncodeStoredValues(lines.data(), static_cast<qsizetype>(lines.size()));
        // Made as large as the input before the call. What it holds after the call, and not the
        // input, goes into the record.
        QByteArray velocity(input.size(), '\0');
        qint32 outCount = 0;
        qint16 unit = 2;
        SpectrumOverall overall;
        if (!SpectrumOverallValues(input, 0, static_cast<qint32>(lines.size()), unit, 0, velocity, outCount, 1.25f,
                                   overall)) {
            error = GetMessageText(QStringLiteral("The overall value of a demonstration spectrum could not be worked out."), 14322);
            return false;
        }
        r.NoLines = static_cast<qint32>(lines.size());
        r.SpecData = velocity;
        r.ValuePeakMaxV = overall.ValuePeakMaxV;
        r.FreqPeakMaxV = overall.FreqPeakMaxV;
        r.TotalRMSD = overall.TotalRMSD;
        r.TotalRMSV = overall.TotalRMSV;
        r.TotalRMSA = overall.TotalRMSA;
        r.TotalPeakD = overall.TotalPeakD;
        r.TotalPeakV = overall.TotalPeakV;
        r.TotalPeakA = overall.TotalPeakA;
        if (!Stored(SaveSpectrumData(db, directionId, r), GetMessageText(QStringLiteral("A demonstration spectrum could not be stored"), 14603)))
            return false;
        ++summary.Spectra;
        return true;
    }

    // Expects an open transaction and leaves commit or rollback to its caller. Before it returns
    // false, error has been set with the reason.
    bool Run()
    {
        // Seeding comes before the first draw, so the same seed and options repeat the same random
        // sequence.
        random.seed(options.Seed);
        // Without a given last day the data end today, or yesterday while
        // today's round would still lie ahead: no measurement, transfer or
        // reading is dated later than the moment the database is made (the
        // round's transfers are dated 16:30).
        const QDateTime now = QDateTime::currentDateTime();
        const bool roundDone = now.time() >= QTime(16, 30);
        // Day numbers count from 30 December 1899. A LastDate of zero or less means none was
        // given: at 10:00 the data then end yesterday, at 17:00 today.
        const double last = options.LastDate > 0
            ? options.LastDate
            : static_cast<double>(QDate(1899, 12, 30).daysTo(now.date().addDays(roundDone ? 0 : -1)));
        const QDate lastDay = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(last)));
        // TriaxialNo stands for both triaxial columns. They are left out of the insert where the
        // table lacks them, as naming an unknown column would make it fail.
        const bool triaxialColumns = db.TableColumns(QStringLiteral("Direction")).contains(QStringLiteral("TriaxialNo"), Qt::CaseInsensitive);

        // Counted from the same templates beforehand, so that progress has a fixed total. One
        // plant with the three machines has 10 + 7 + 5 = 22 directions.
        qint32 totalDirections = 0;
        for (int pl = 0; pl < options.Plants; ++pl)
            for (int mi = 0; mi < options.MachinesPerPlant; ++mi)
                for (const PointTemplate &p : Machines()[static_cast<size_t>(mi % 3)].points)
                    totalDirections += p.directions[2] ? 3 : 2;
        qint32 doneDirections = 0;

        for (int pl = 0; pl < options.Plants; ++pl) {
            QVariant plantKey;
            const QString plantName = options.Plants == 1 ? QStringLiteral("Demo Plant")
                                                          : QStringLiteral("Demo Plant %1").arg(pl + 1);
            if (!db.Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), plantName},
                                                     {QStringLiteral("TreeOrder"), pl + 1}},
                           &plantKey))
                return Fail(GetMessageText(QStringLiteral("The demonstration plant could not be added"), 14604));
            ++summary.Plants;
            for (int mi = 0; mi < options.MachinesPerPlant; ++mi) {
                const MachineTemplate &m = Machines()[static_cast<size_t>(mi % 3)];
                // With more than three machines the templates repeat and a number keeps the names
                // apart: mi = 0 ends in #1 and mi = 3, the same template again, in #2.
                const QString machineName = options.MachinesPerPlant <= 3
                    ? QLatin1String(m.name)
                    : QStringLiteral("%1 #%2").arg(QLatin1String(m.name)).arg(mi / 3 + 1);
                QVariant machineKey;
                if (!db.Insert(QStringLiteral("Machine"), MachineValues(m, plantKey, machineName, mi + 1), &machineKey))
                    return Fail(GetMessageText(QStringLiteral("A demonstration machine could not be added"), 14605));
                ++summary.Machines;
                if (!AddPoints(m, machineKey.toInt(), lastDay, triaxialColumns, doneDirections))
                    return false;
                // Only the first machine of a plant gets process points. They follow the vibration
                // points, whose number continues the tree order, and precede the notes, which need
                // bearingWarm.
                if (options.ProcessPoints && mi == 0
                    && !AddProcessPoints(machineKey.toInt(), qint32(m.points.size()), lastDay))
                    return false;
                if (!AddDayNotes(m, machineKey.toInt(), lastDay, options.ProcessPoints && mi == 0))
                    return false;
                // Asked after each completed machine, so a stop takes effect only there. False
                // ends the run as a failure, and the caller's rollback also removes the machines
                // already made.
                if (options.Progress && !options.Progress(doneDirections, totalDirections)) {
                    error = GetMessageText(QStringLiteral("Stopped."), 14323);
                    return false;
                }
            }
        }
        return true;
    }

    // The machine row with the labels a plant engineer gives the frequencies of
    // the machine: shaft, line, pole pass, rotor bars, belt, and the vane or
    // blade pass as the first multiplier.
    static DbValues MachineValues(const MachineTemplate &m, const QVariant &plantKey, const QString &name, int order)
    {
        // The highest count among the points becomes the first multiplier: 5 for P-101, 8 for the
        // fan. If no point had one, the coefficient would be 1 and its speed reference 0.
        qint32 passCount = 0;
        for (const PointTemplate &p : m.points)
            passCount = std::max(passCount, p.passCount);
        // The choice between blade and vane pass hangs on the word Fan in the template's name,
        // with case respected, so renaming a template can change the label.
        const bool fan = QLatin1String(m.name).contains(QLatin1String("Fan"));
        DbValues v{{QStringLiteral("PlantID"), plantKey},
                   {QStringLiteral("Name"), name},
                   {QStringLiteral("LblRPM"), QStringLiteral("Shaft")},
                   {QStringLiteral("ValueRPM"), double(m.speedHz)},
                   {QStringLiteral("LblRPMs"), QStringLiteral("Shaft 2")},
                   {QStringLiteral("ValueRPMs"), 1.0},
                   {QStringLiteral("MachSpeedRef"), 0},
                   {QStringLiteral("LblLF"), QStringLiteral("Line")},
                   {QStringLiteral("ValueLF"), double(m.lineHz)},
                   {QStringLiteral("NosOfPole"), m.poles},
                   {QStringLiteral("LblPPFreq"), QStringLiteral("Pole pass")},
                   {QStringLiteral("NosOfBars"), m.bars},
                   {QStringLiteral("LblRBPFreq"), QStringLiteral("Rotor bar")},
                   {QStringLiteral("BeltInCoef"), 2},
                   {QStringLiteral("LblDriverDefFreq"), QStringLiteral("Belt")},
                   {QStringLiteral("RefSpeedMult1"), passCount > 0 ? 1 : 0},
                   {QStringLiteral("MultCoef1"), double(passCount > 0 ? passCount : 1)},
                   {QStringLiteral("LblMult1"), fan ? QStringLiteral("Blade pass") : QStringLiteral("Vane pass")},
                   {QStringLiteral("TreeOrder"), order}};
        for (int k = 2; k <= 5; ++k)
            v << qMakePair(QStringLiteral("LblMult%1").arg(k), QVariant(QStringLiteral("Multiply%1").arg(k)));
        return v;
    }

    // Inserts each point and then its directions, because a child row needs the key its parent's
    // insert returned. doneDirections is passed by reference and keeps counting across machines
    // for the progress report.
    bool AddPoints(const MachineTemplate &m, qint32 machineId, const QDate &lastDay, bool triaxialColumns,
                   qint32 &doneDirections)
    {
        int order = 0;
        bool coastDownStored = false;
        for (const PointTemplate &p : m.points) {
            QVariant pointKey;
            if (!db.Insert(QStringLiteral("Point"),
                           {{QStringLiteral("MachineID"), machineId}, {QStringLiteral("Name"), QLatin1String(p.name)},
                            {QStringLiteral("lblPointSpeed"), QStringLiteral("1x")},
                            {QStringLiteral("LBLZ1"), QStringLiteral("Gear mesh")},
                            {QStringLiteral("PointSpeedCoef"), 1.0}, {QStringLiteral("PointSpeedRef"), 0},
                            {QStringLiteral("BearProducer1"), QStringLiteral("SKF")},
                            {QStringLiteral("BearType1"), QLatin1String(p.bearing.type)},
                            {QStringLiteral("BearInner1"), ByteFlag(true)}, {QStringLiteral("CoefFTF1"), double(p.bearing.ftf)},
                            {QStringLiteral("CoefBSF1"), double(p.bearing.bsf)},
                            {QStringLiteral("CoefBPFO1"), double(p.bearing.bpfo)},
                            {QStringLiteral("CoefBPFI1"), double(p.bearing.bpfi)},
                            {QStringLiteral("TreeOrder"), ++order}, {QStringLiteral("FlagKey"), QStringLiteral("0")}},
                           &pointKey))
                return Fail(GetMessageText(QStringLiteral("A demonstration point could not be added"), 14606));
            ++summary.Points;
            // A null name ends the directions. The bound is tested first, so the array is not read
            // past its third entry.
            for (int dir = 0; dir < 3 && p.directions[dir]; ++dir) {
                DbValues values{{QStringLiteral("PointID"), pointKey},
                                {QStringLiteral("Name"), QLatin1String(p.directions[dir])},
                                {QStringLiteral("OverallW"), 4.5},
                                {QStringLiteral("OverallD"), 7.1},
                                {QStringLiteral("OverallWg"), 1.0},
                                {QStringLiteral("OverallDg"), 2.0},
                                {QStringLiteral("NarrowAL1"), 0.5},
                                {QStringLiteral("NarrowAL2"), 1.0},
                                {QStringLiteral("AlarmUnit"), 1},
                                {QStringLiteral("AlarmAverage"), 0.0},
                                {QStringLiteral("RFmax"), 1000.0},
                                {QStringLiteral("RResolution"), double(options.SpectrumLines)},
                                {QStringLiteral("TreeOrder"), dir + 1}};
                if (p.triaxial && triaxialColumns)
                    values << qMakePair(QStringLiteral("Triaxial"), QVariant(1))
                           << qMakePair(QStringLiteral("TriaxialNo"), QVariant(dir));
                QVariant directionKey;
                if (!db.Insert(QStringLiteral("Direction"), values, &directionKey))
                    return Fail(GetMessageText(QStringLiteral("A demonstration direction could not be added"), 14607));
                ++summary.Directions;
                ++doneDirections;
                if (!AddMeasurements(m, p, dir, directionKey.toInt(), lastDay))
                    return false;
                // At most one coast-down per machine, stored on the first direction of its first
                // point with vanes or blades. P-101 and the fan get one; P-102 has two points and
                // gets none.
                if (options.CoastDowns && !coastDownStored && p.passCount > 0 && m.points.size() >= 3) {
                    MeasurementRecord r;
                    r.FlagByte = MeasurementKind::CoastDown;
                    // Two calendar months before the last day; 0.4375 of a day is 10:30.
                    r.MeasDate = static_cast<double>(QDate(1899, 12, 30).daysTo(lastDay.addMonths(-2))) + 0.4375;
                    r.TransDate = std::floor(r.MeasDate) + 0.6875;
                    r.UnitCode = 2;
                    r.NoLines = 60;
                    r.SpecData = CoastDownPoints(m);
                    if (!Stored(SaveSpectrumData(db, directionKey.toInt(), r),
                                GetMessageText(QStringLiteral("A demonstration coast-down record could not be stored"), 14608)))
                        return false;
                    ++summary.CoastDowns;
                    coastDownStored = true;
                }
            }
        }
        return true;
    }

    // What the engineer wrote in the machine's notes on the days of its
    // rounds and readings (the measurement writers made each day's note):
    // the reference survey, then what each machine's story brings, the
    // pump bearing's outer-race defect and the fan's unbalance with the work
    // done on them.
    static QString RoundNote(const MachineTemplate &m, int k, int months)
    {
        // Runs from 0 in the first round to 1 in the last, as in AddMeasurements, so that words
        // and data tell the same story. Of 12 rounds k = 6 gives 0.545. A single round takes 1,
        // which avoids dividing by zero, and still gets the first-survey text because k is 0.
        const double t = months == 1 ? 1.0 : double(k) / (months - 1);
        if (k == 0)
            return QStringLiteral("First survey of the machine: every direction measured. These spectra are the "
                                  "reference of each direction.");
        bool bearing = false, unbalance = false;
        for (const PointTemplate &p : m.points) {
            bearing = bearing || p.fault == Fault::OuterRace;
            unbalance = unbalance || p.fault == Fault::Unbalance;
        }
        if (bearing && t > 0.5) {
            // Must stay the formula AddMeasurements uses. Over 12 rounds k = 6 gives 0.02 and the
            // first text, 7 and 8 give 0.13 and 0.28 and the second, 9 and 10 give 0.49 and 0.73
            // and the third, and 11 gives 1 and the last.
            const double severity = std::pow((t - 0.5) / 0.5, 1.6);
            if (severity < 0.1)
                return QStringLiteral("Pump DE: the outer-race frequency of the 6205 bearing (BPFO) shows in the "
                                      "envelope spectrum, still low. Lubrication checked and topped up; watch it "
                                      "at the next round.");
            if (severity < 0.35)
                return QStringLiteral("Pump DE: BPFO and its harmonics grow in the envelope and velocity spectra; "
                                      "the bearing condition reads Warning. Bearing re-greased; the bearing "
                                      "temperature is now read twice a month.");
            if (severity < 0.75)
                return QStringLiteral("Pump DE: outer-race defect confirmed, velocity in Danger, bearing "
                                      "temperature rising. Spare bearing SKF 6205 ordered and the stand-by pump "
                                      "made ready.");
            return QStringLiteral("Pump DE: the defect keeps growing and the bearing temperature is in its warning "
                                  "band. Bearing replacement planned for the next stop; the pump runs on watch "
                                  "until then.");
        }
        // Over 12 rounds the fan's first text covers k = 4 to 6, the second 7 to 9 and the last 10
        // and 11; the rounds between the survey and k = 4 read as normal.
        if (unbalance && t > 0.3) {
            if (t < 0.6)
                return QStringLiteral("Fan DE and NDE: 1x rising in both radial directions, little axial: a "
                                      "growing unbalance. Impeller inspected: dust build-up on the blades.");
            if (t < 0.85)
                return QStringLiteral("Fan: blades cleaned during the short stop, 1x still high on both fan "
                                      "bearings. Field balancing requested.");
            return QStringLiteral("Fan: unbalance in Warning on both fan bearings. Field balancing booked for the "
                                  "next stop; fixing bolts of the bearing housings checked and tight.");
        }
        return QStringLiteral("Monthly vibration round: every direction measured, levels normal, no change.");
    }

    bool StoreDayNote(qint32 machineId, const QDate &day, const QString &text)
    {
        double date = static_cast<double>(QDate(1899, 12, 30).daysTo(day));
        return Stored(SaveDayNote(db, machineId, date, PlainTextToRtf(text)),
                      GetMessageText(QStringLiteral("A demonstration note could not be stored"), 14609));
    }

    // Gathers the texts in a map by day before storing them, so a day with both a round and
    // readings gets one note holding both. The map then yields the days in date order.
    bool AddDayNotes(const MachineTemplate &m, qint32 machineId, const QDate &lastDay, bool processReadings)
    {
        const int months = std::max(options.Months, 1);
        QMap<QDate, QString> notes;
        // Each day is counted from lastDay and not from the round before. A series ending on the
        // 31st thus falls on the last day of a short month and returns to the 31st afterwards.
        for (int k = 0; k < months; ++k)
            notes[lastDay.addMonths(k - (months - 1))] = RoundNote(m, k, months);
        if (processReadings) {
            for (int k = 0; k < 24; ++k) {
                // Must be the day formula of AddProcessPoints, or the lookups in bearingWarm would
                // miss. Two readings belong to each round: k = 22 lies 15 days before the last day
                // and k = 23 one day before it.
                const QDate round = lastDay.addMonths(k / 2 - 11).addDays(k % 2 == 0 ? -15 : -1);
                // The map creates an empty text for a day without a round, which the isEmpty test
                // below relies on.
                QString &text = notes[round];
                const auto temperature = bearingWarm.find(round);
                const bool warm = temperature != bearingWarm.end() && temperature->second;
                const QString readings =
                    warm ? QStringLiteral("Process readings: the pump DE bearing temperature is in its warning "
                                             "band; discharge pressure and motor current as before.")
                            : QStringLiteral("Process readings taken: bearing temperature, discharge pressure and "
                                             "motor current.");
                text = text.isEmpty() ? readings : text + QLatin1Char('\n') + readings;
            }
        }
        for (auto it = notes.cbegin(); it != notes.cend(); ++it)
            if (!StoreDayNote(machineId, it.key(), it.value()))
                return false;
        return true;
    }

    // Readings a plant engineer takes by hand: a value the day before each of
    // the last twelve vibration rounds and one two weeks before that, so that
    // none lies ahead of the day the data end (today by default).
    // Their own random numbers, so the vibration data stay as they were.
    bool AddProcessPoints(qint32 machineId, qint32 pointsBefore, const QDate &lastDay)
    {
        struct ProcessPoint
        {
            const char *name;
            const char *unit;
            float rangeLo, rangeHi, dangerLo, warningLo, warningHi, dangerHi;
            std::function<double(double u, double noise)> value; // u: 0 a year ago .. 1 now
        };
        // Leaving noise aside, the temperature climbs from 52 to 72 and so passes its warning
        // limit of 70 but not the 85 of danger. Pressure falls from 8.6 to 8.3 and current rises
        // from 36 to 37.5, both inside their limits.
        const ProcessPoint points[] = {
            {"Bearing temperature", "\u00B0C", 0, 120, 0, 0, 70, 85,
             [](double u, double n) { return 52.0 + 3.0 * std::sin(kTwoPi * u) + 20.0 * std::pow(u, 2.2) + 0.6 * n; }},
            {"Discharge pressure", "bar", 0, 16, 6, 7, 10.5f, 11.5f,
             [](double u, double n) { return 8.6 - 0.3 * u + 0.15 * n; }},
            {"Motor current", "A", 0, 60, 0, 0, 42, 45, [](double u, double n) { return 36.0 + 1.5 * u + 0.5 * n; }},
        };
        // Starts afresh at each call, so the first machine of every plant gets the same readings.
        std::mt19937 readings(options.Seed + 1);
        std::normal_distribution<double> noise{0.0, 1.0};
        // Continues the machine's tree order: after four vibration points the process points get
        // 5, 6 and 7.
        int order = pointsBefore;
        for (const ProcessPoint &p : points) {
            QVariant pointKey;
            if (!db.Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machineId},
                                                     {QStringLiteral("Name"), QLatin1String(p.name)},
                                                     {QStringLiteral("TreeOrder"), ++order},
                                                     {QStringLiteral("FlagKey"), QStringLiteral("1")}},
                           &pointKey))
                return Fail(GetMessageText(QStringLiteral("A demonstration process point could not be added"), 14610));
            ManualPointSettingsWrite settings;
            settings.UnitStr = QString::fromUtf8(p.unit);
            settings.RangeLO = p.rangeLo;
            settings.RangeHI = p.rangeHi;
            settings.ALoD = p.dangerLo;
            settings.ALoW = p.warningLo;
            settings.AHiW = p.warningHi;
            settings.AHiD = p.dangerHi;
            if (!Stored(SaveManualPointSettings(db, pointKey.toInt(), settings),
                        GetMessageText(QStringLiteral("A demonstration process point could not be set up"), 14611)))
                return false;
            ++summary.ProcessPoints;
            for (int k = 0; k < 24; ++k) {
                const QDate round = lastDay.addMonths(k / 2 - 11).addDays(k % 2 == 0 ? -15 : -1);
                // 0.3958 of a day is about 9:30 in the morning.
                const double date = static_cast<double>(QDate(1899, 12, 30).daysTo(round)) + 0.3958;
                const double u = double(k) / 23.0;
                // Rounded to one decimal before it is stored and compared, so 69.96 becomes 70.0
                // and counts as warm.
                const float value = static_cast<float>(std::round(p.value(u, noise(readings)) * 10.0) / 10.0);
                if (!Stored(SaveManualValue(db, pointKey.toInt(), value, date, std::floor(date) + 0.6875),
                            GetMessageText(QStringLiteral("A demonstration process value could not be stored"), 14612)))
                    return false;
                ++summary.ManualValues;
                // Recognises the temperature by its address, so p must stay a reference into the
                // array and the temperature its first entry.
                if (&p == &points[0])
                    bearingWarm[round] = value >= p.warningHi;
            }
        }
        return true;
    }

    // Goes through the rounds of one direction from the oldest to the newest. Each fixes a
    // Condition and stores a spectrum, then an envelope and a time signal where the options and
    // the point ask for them, all with the same date.
    bool AddMeasurements(const MachineTemplate &m, const PointTemplate &p, int dir, qint32 directionId,
                         const QDate &lastDay)
    {
        const int months = std::max(options.Months, 1);
        for (int k = 0; k < months; ++k) {
            const double t = months == 1 ? 1.0 : double(k) / (months - 1);
            // The day uses the month steps of AddDayNotes, so rounds and notes meet. The time
            // within it moves two minutes per direction id and wraps at 200: the latest start is
            // 398 minutes after nine, 15:38, before the transfer at 16:30.
            const QDate day = lastDay.addMonths(k - (months - 1));
            // Rounds start at nine; each direction a couple of minutes after the last.
            const double date = static_cast<double>(QDate(1899, 12, 30).daysTo(day)) + 0.375
                + (directionId % 200) * (2.0 / 1440.0) + dir / 86400.0;
            Condition c;
            c.speed = m.speedHz * Noise(0.004);
            if (p.fault == Fault::OuterRace && t > 0.5)
                c.severity = std::pow((t - 0.5) / 0.5, 1.6);
            // Grows with the square of time up to 3.2 in the last round, which takes the fan's
            // horizontal 1x from 1.1 to about 3.5 mm/s.
            if (p.fault == Fault::Unbalance)
                c.unbalance = 1.0 + 2.2 * t * t;
            // The absolute value keeps noise from pulling the result below 0.12. With a defect of
            // severity 1 it is at least 2.92.
            const float bc = static_cast<float>(0.12 + 0.08 * std::fabs(gauss(random)) + 2.8 * c.severity);
            if (!StoreSpectrum(directionId, date, VelocitySpectrum(m, p, dir, c), c, bc))
                return false;
            if (options.Envelopes && p.passCount > 0) {
                const std::vector<float> env = EnvelopeSpectrum(p, c);
                double sum = 0;
                float peak = 0;
                qint32 peakLine = 0;
                // Sums the squares for the overall value and finds the highest line in one pass;
                // of equal lines the first one counts.
                for (size_t i = 0; i < env.size(); ++i) {
                    sum += double(env[i]) * env[i];
                    if (env[i] > peak) {
                        peak = env[i];
                        peakLine = static_cast<qint32>(i);
                    }
                }
                MeasurementRecord r;
                r.MeasDate = date;
                r.TransDate = std::floor(date) + 0.6875;
                r.UnitCode = 1;
                r.NoLines = static_cast<qint32>(env.size());
                r.BandWidth = 1.25f;
                r.MeasSpeed = static_cast<float>(c.speed);
                r.TotalRMSA = static_cast<float>(std::sqrt(sum));
                // The peak of a sine with the overall RMS value, not the highest line, which goes
                // into ValuePeakMaxV.
                r.TotalPeakA = static_cast<float>(std::sqrt(sum) * std::sqrt(2.0));
                r.ValuePeakMaxV = peak;
                // Uses the same scale as AddPeak, where line i lies at (i + 1) x spacing: index 70
                // gives 88.75 Hz.
                r.FreqPeakMaxV = (peakLine + 1) * 1.25f;
                r.SpecData = EncodeStoredValues(env.data(), static_cast<qsizetype>(env.size()));
                if (!Stored(SaveEnvelopeData(db, directionId, r),
                            GetMessageText(QStringLiteral("A demonstration envelope could not be stored"), 14613)))
                    return false;
                ++summary.Envelopes;
            }
            // Time signals are kept for every sixth round and for the last three; of 12 rounds
            // these are k = 0, 6, 9, 10 and 11.
            if (options.TimeSignals && (k % 6 == 0 || k >= months - 3)) {
                const std::vector<float> x = TimeSignal(m, p, dir, c);
                MeasurementRecord r;
                r.MeasDate = date;
                r.TransDate = std::floor(date) + 0.6875;
                r.UnitCode = 2;
                r.NoLines = static_cast<qint32>(x.size());
                // For a time signal this holds the length in seconds, 1024 / 2560 = 0.4, and not a
                // line spacing.
                r.BandWidth = 0.4f;
                r.MeasSpeed = static_cast<float>(c.speed);
                r.SpecData = EncodeStoredValues(x.data(), static_cast<qsizetype>(x.size()));
                if (!Stored(SaveTimeSignalData(db, directionId, r),
                            GetMessageText(QStringLiteral("A demonstration time signal could not be stored"), 14614)))
                    return false;
                ++summary.TimeSignals;
            }
            // Done within the first round, while the direction has no later record that the
            // queries could return instead. A direction without envelopes finds no row in the
            // second query, and nothing is marked there.
            if (k == 0) {
                // The first survey is the reference of every direction.
                const auto first = db.SelectValue(QStringLiteral("SELECT DataID FROM Data WHERE DirectionID = ? AND "
                                                                 "FlagByte = 0"),
                                                  {directionId});
                if (first)
                    SetDataBaseline(db, first->toInt(), directionId, true);
                const auto env = db.SelectValue(QStringLiteral("SELECT DataID FROM EnvelopeData WHERE DirectionID = ?"),
                                                {directionId});
                if (env)
                    SetEnvelopeBaseline(db, env->toInt(), directionId, true);
            }
        }
        return true;
    }
};

} // namespace

// Makes all its checks before the transaction begins, so a refusal leaves the database unchanged.
// Both summary and error may be null; the summary is filled in only after a successful commit.
bool FillDemonstrationDatabase(DbConnection &db, const DemoDataOptions &options, DemoDataSummary *summary,
                               QString *error)
{
    auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!db.IsOpen())
        return refuse(GetMessageText(QStringLiteral("The database is not open."), 14615));
    const auto plants = db.SelectValue(QStringLiteral("SELECT count(*) FROM Plant"));
    // No value means the query itself failed, which is taken as missing tables; an empty table
    // still answers with the value 0.
    if (!plants)
        return refuse(GetMessageText(QStringLiteral("The database has no measurement tables."), 14616));
    if (plants->toInt() != 0)
        return refuse(GetMessageText(QStringLiteral("The database already holds plants."), 14617));
    if (!db.TableExists(QStringLiteral("EnvelopeData")) || !db.TableExists(QStringLiteral("TimeSignalData")))
        return refuse(GetMessageText(QStringLiteral("The database lacks the current schema."), 14618));
    // Months needs no check because its users raise it to at least 1. Zero plants or machines are
    // accepted and simply produce less data.
    if (options.SpectrumLines < 1 || options.SpectrumLines > 12800 || options.Plants < 0 || options.MachinesPerPlant < 0)
        return refuse(GetMessageText(QStringLiteral("The demonstration options are out of range."), 14619));

    Generator g(db, options);
    if (!db.BeginTransaction())
        return refuse(GetMessageText(QStringLiteral("No transaction: "), 14620) + db.LastError().description);
    // The reason was copied into g.error when the step failed, so the rollback cannot replace it.
    if (!g.Run()) {
        db.Rollback();
        return refuse(g.error);
    }
    if (!db.Commit()) {
        db.Rollback();
        return refuse(GetMessageText(QStringLiteral("The demonstration data could not be saved: "), 14621) + db.LastError().description);
    }
    if (summary)
        *summary = g.summary;
    return true;
}

// A database that already has plants counts as success and is left as it is. Otherwise it is
// filled with the default options.
bool FillDemonstrationDatabaseIfEmpty(const QString &path, QString *error)
{
    DbConnection db;
    // A failed open and a failed count both end as no value, so one branch reports either through
    // the connection's last error.
    const auto plants = db.OpenSqlite(path, DbOpenMode::ReadWrite)
                            ? db.SelectValue(QStringLiteral("SELECT count(*) FROM Plant"))
                            : std::nullopt;
    if (!plants) {
        if (error)
            *error = db.LastError().description;
        return false;
    }
    if (plants->toInt() > 0)
        return true;
    return FillDemonstrationDatabase(db, DemoDataOptions(), nullptr, error);
}
