#pragma once

#include "database/hierarchyrecords.h"

#include <QString>
#include <QtGlobal>

#include <array>


// The bearing operations of a spectrum window (UpDateAngle, SetBearTeta,
// SetNewBearingValues, SaveBearings) on the window's own copy of its point's
// four bearings. Factors are orders of the shaft speed; the running cage and
// spin factors (CoefFTF, CoefBSF) are those of the race that turns, the stored
// ones (StoredFTF, StoredBSF) those of a turning inner race.

// The contact angle the toolbox shows for a bearing, in degrees: the arc
// cosine of CosAngle as a 32-bit float; above 45 gives 45, below 0 or no
// number gives 0.
float ToolboxContactAngle(const PointBearingRecord &bearing);
// The toolbox up-down's value for an angle: tenths of a degree, halves to even.
int ContactAngleTenths(float degrees);
// The cosine of an angle given in tenths of a degree (degrees to radians with
// 3.14159265358 / 180).
float ContactCosine(int tenths);

// SetBearTeta: a new contact-angle cosine `c` for a bearing, its ratio d/D and
// number of rolling elements kept: BPFO = n/2 (1 - rc), BPFI = n/2 (1 + rc) (n/2
// in 32-bit arithmetic); running FTF and BSF for the race that turns, stored
// FTF and BSF for a turning inner race. A step whose arithmetic fails (r = 0)
// leaves its field.
void SetBearingContactCosine(PointBearingRecord &bearing, float c);

// SetNewBearingValues: a model chosen in the bearing library. The geometry is
// derived from BPFO, BPFI and BSF (32-bit floats) and the cage and spin factors
// recomputed from it, so the FTF handed over is not kept. With factors that
// give no geometry the factors are kept as handed over.
void SetBearingFromLibraryValues(PointBearingRecord &bearing, const QString &maker, const QString &model, float bpfo,
                                 float bpfi, float ftf, float bsf, bool innerRaceRotates);

// The bearing's four defect frequencies in the order of its table entries
// (BPFO, BPFI, BSF, FTF), Hz, at `shaftSpeed` Hz, from the running factors.
std::array<float, 4> BearingEntryFrequencies(const PointBearingRecord &bearing, float shaftSpeed);
