/*
 * Matches the rows stored by one transfer to the directions of a machine and writes a shaft speed
 * to them. Each pass, spectra before envelope spectra, loads the directions with their relative
 * speeds, finds their rows, scales the speeds in place and writes them. One list carries the pass:
 * an entry's key stays 0 without a row, and its speed changes from a ratio to a final value in the
 * scaling, so the steps must keep this order. A status other than Done rolls back both passes.
 */
#include "database/shaftspeedpropagation.h"

#include "database/connection.h"
#include "database/hierarchytransaction.h"
#include "database/measurementcommon.h"
#include "database/measurementsettings.h"
#include "database/sqldialect.h"

#include <QHash>

namespace {

// Half-width of the same-transfer window, in days.
constexpr double TransferWindow = 2e-10;

struct Pass
{
    bool envelope = false;
    qint32 shownId = 0;
};

QString TableOf(bool envelope)
{
    return envelope ? QStringLiteral("EnvelopeData") : QStringLiteral("Data");
}

// Returns a reference, so FindTransferRows stores the key through it and the scaling and writing
// read the same field back.
qint32 &KeyOf(DirectionSpeedEntry &e, bool envelope)
{
    return envelope ? e.EnvelopeDataID : e.SpectrumDataID;
}

// The machine's directions with their points' relative speeds; nullopt when
// the read failed.
std::optional<std::vector<DirectionSpeedEntry>> MachineDirections(DbConnection &db, qint32 machineId)
{
    const QString sql = AdaptSqlDialect(
        QStringLiteral("SELECT Machine.MachineID, Point.PointID, Direction.DirectionID, Machine.ValueRPMs, "
                       "Point.PointSpeedCoef, Point.PointSpeedRef FROM (Machine INNER JOIN Point ON "
                       "Machine.MachineID = Point.MachineID) INNER JOIN Direction ON Point.PointID = "
                       "Direction.PointID WHERE Machine.MachineID = ? ORDER BY Direction.DirectionID"),
        db);
    const auto rows = db.Select(sql, {machineId});
    if (!rows)
        return std::nullopt;
    std::vector<DirectionSpeedEntry> list;
    list.reserve(size_t(rows->Count()));
    for (qsizetype i = 0; i < rows->Count(); ++i) {
        const MeasurementRowAt row(*rows, i);
        DirectionSpeedEntry e;
        e.MachineID = row.Long(0).value_or(0);
        e.PointID = row.Long(1).value_or(0);
        e.DirectionID = row.Long(2).value_or(0);
        // The ratio may be missing when the reference is 0, because RelativePointSpeed then uses
        // the coefficient alone.
        const auto ratio = row.Single(3);
        const auto coef = row.Single(4);
        const auto ref = row.Long(5);
        // Settings that cannot be read leave the relative speed 0.
        if (coef && ref && (*ref == 0 || ratio))
            e.speed = RelativePointSpeed(ratio.value_or(0), *coef, *ref);
        list.push_back(e);
    }
    return list;
}

// Fills the pass's key field of each entry; false when a read failed. Nothing
// to do (true, list untouched) when the shown row does not exist.
bool FindTransferRows(DbConnection &db, std::vector<DirectionSpeedEntry> &list, const Pass &pass,
                      PropagatedSpeed kind, bool &shownFound)
{
    // A true result alone does not mean there is work: the early returns below leave this false,
    // and the caller then skips the pass.
    shownFound = false;
    if (pass.shownId == 0)
        return true;
    const QString table = TableOf(pass.envelope);
    const auto shown = db.Select(QStringLiteral("SELECT TransDate, DirectionID FROM %1 WHERE DataID = ?").arg(table),
                                 {pass.shownId});
    if (!shown)
        return false;
    if (shown->IsEmpty())
        return true;
    const MeasurementRowAt shownRow(*shown, 0);
    const auto t = shownRow.Double(0);
    const qint32 shownDirection = shownRow.Long(1).value_or(0);
    if (!t)
        return true;
    const QString sql = AdaptSqlDialect(
        QStringLiteral("SELECT %1.DataID, %1.DirectionID FROM (%1 INNER JOIN Direction ON %1.DirectionID = "
                       "Direction.DirectionID) INNER JOIN Point ON Direction.PointID = Point.PointID WHERE "
                       "Point.MachineID = ? AND %1.TransDate > ? AND %1.TransDate < ? ORDER BY %1.DataID")
            .arg(table),
        db);
    const qint32 machineId = list.empty() ? 0 : list.front().MachineID;
    // The window absorbs rounding in the stored date: near a value of 45000 neighbouring doubles
    // lie about 7.3e-12 apart, so it reaches some 27 steps to each side.
    const auto rows = db.Select(sql, {machineId, *t - TransferWindow, *t + TransferWindow});
    if (!rows)
        return false;
    QHash<qint32, qint32> taken; // direction -> row
    for (qsizetype i = 0; i < rows->Count(); ++i) {
        const MeasurementRowAt row(*rows, i);
        const qint32 id = row.Long(0).value_or(0);
        const qint32 direction = row.Long(1).value_or(0);
        // Relies on the ascending DataID order. With rows 7 and 9 in one direction, Saved
        // overwrites 7 and ends with 9, while Measured keeps 7.
        if (kind == PropagatedSpeed::Saved || !taken.contains(direction))
            taken.insert(direction, id);
    }
    // Overrides the choice by key, since another row of the shown direction may lie in the window.
    // Without this the shown row could lose its place and the pass would be skipped.
    if (shownDirection != 0)
        taken.insert(shownDirection, pass.shownId);
    for (DirectionSpeedEntry &e : list) {
        const auto it = taken.constFind(e.DirectionID);
        if (it != taken.constEnd()) {
            KeyOf(e, pass.envelope) = *it;
            // Becomes true only through a listed direction, so a shown row that belongs to another
            // machine leaves it false.
            shownFound = shownFound || *it == pass.shownId;
        }
    }
    return true;
}

// Writes the speed before its source code; the && skips the source when the speed fails, and the
// caller's rollback removes a half-written pair.
bool WriteSpeed(DbConnection &db, PropagatedSpeed kind, bool envelope, qint32 id, float speed)
{
    if (kind == PropagatedSpeed::Saved) {
        return (envelope ? SetEnvelopeSavedSpeed(db, id, speed) : SetDataSavedSpeed(db, id, speed)) &&
               (envelope ? SetEnvelopeSpeedSource(db, id, 4) : SetDataSpeedSource(db, id, 4));
    }
    return (envelope ? SetEnvelopeMeasSpeed(db, id, speed) : SetDataMeasSpeed(db, id, speed)) &&
           (envelope ? SetEnvelopeSpeedSource(db, id, 2) : SetDataSpeedSource(db, id, 2));
}

} // namespace

float RelativePointSpeed(float valueRpms, float pointSpeedCoef, qint32 pointSpeedRef)
{
    return pointSpeedRef == 0 ? pointSpeedCoef : valueRpms * pointSpeedCoef;
}

bool ScaleDirectionSpeeds(std::vector<DirectionSpeedEntry> &entries, qint32 shownId, bool envelope, float speed)
{
    float r0 = 0;
    bool found = false;
    for (DirectionSpeedEntry &e : entries) {
        // Entries without a row hold key 0, so a shown key of 0 would otherwise match one of them.
        if (shownId != 0 && KeyOf(e, envelope) == shownId) {
            r0 = e.speed;
            found = true;
            break;
        }
    }
    if (!found || r0 == 0.0f)
        return false;
    // Taken before the loop, which overwrites the shown entry too. With r0 = 2 and speed = 3000
    // the factor is 1500, and an entry of 2.5 becomes 3750. An entry of 0 stays 0, which the
    // writing loop uses to skip it.
    const float factor = speed / r0;
    for (DirectionSpeedEntry &e : entries)
        e.speed = factor * e.speed;
    return true;
}

SpeedPropagationResult PropagateShaftSpeed(DbConnection &db, PropagatedSpeed kind, qint32 machineId,
                                           qint32 spectrumId, qint32 envelopeId, float factorSpeed,
                                           float shownValue)
{
    SpeedPropagationResult result;
    HierarchyTransaction transaction(db);
    for (const Pass pass : {Pass{false, spectrumId}, Pass{true, envelopeId}}) {
        if (pass.shownId == 0)
            continue;
        // Loaded anew in each pass, because scaling replaces the relative speeds and the finished
        // list is moved into the result.
        auto list = MachineDirections(db, machineId);
        if (!list) {
            result.status = SpeedPropagationStatus::Failed;
            break;
        }
        bool shownFound = false;
        if (!FindTransferRows(db, *list, pass, kind, shownFound)) {
            result.status = SpeedPropagationStatus::Failed;
            break;
        }
        // Not an error: the count stays 0, the list stays empty and the other pass still runs.
        if (!shownFound)
            continue;
        // In the envelope pass this also discards the spectrum speeds already written, as the
        // break leads to the rollback.
        if (!ScaleDirectionSpeeds(*list, pass.shownId, pass.envelope, factorSpeed)) {
            result.status = SpeedPropagationStatus::ShownSpeedZero;
            break;
        }
        qint32 count = 0;
        bool ok = true;
        for (DirectionSpeedEntry &e : *list) {
            const qint32 id = KeyOf(e, pass.envelope);
            if (id == 0)
                continue;
            // The shown row gets the caller's value unscaled; its entry in the returned list keeps
            // the figure derived from `factorSpeed`.
            if (id == pass.shownId) {
                ok = WriteSpeed(db, kind, pass.envelope, id, shownValue);
            } else if (e.speed != 0.0f) {
                ok = WriteSpeed(db, kind, pass.envelope, id, e.speed);
            } else {
                continue; // the point's speed settings are 0 or unreadable
            }
            if (!ok)
                break;
            ++count;
        }
        if (!ok) {
            result.status = SpeedPropagationStatus::Failed;
            break;
        }
        (pass.envelope ? result.envelopes : result.spectra) = count;
        (pass.envelope ? result.envelopeList : result.spectrumList) = std::move(*list);
    }
    // A commit that fails falls through, turns Done into Failed and is rolled back like any other
    // failure.
    if (result.status == SpeedPropagationStatus::Done && transaction.Commit())
        return result;
    if (result.status == SpeedPropagationStatus::Done)
        result.status = SpeedPropagationStatus::Failed;
    transaction.Rollback();
    // Only the counts are cleared. The list of a pass that finished earlier stays filled, so the
    // status must be checked before the lists are used.
    result.spectra = result.envelopes = 0;
    return result;
}
