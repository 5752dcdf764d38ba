#pragma once

#include "spectrum/defecttable.h"

#include <QString>

// The labels of every harmonic and sideband of the shown entries of `table`
// that lies within `gap` Hz of `frequency` (bounds included), each put behind
// `separator`, in table order; " ?" when nothing matches. A result that begins
// with the separator loses it up to its last character and its outer spaces:
// with ", " it starts with the first label, with CR LF with the LF.
// The pole-pass entry matches as sidebands j·line frequency ± k·pole pass.
QString IdentifyFrequency(float frequency, float gap, const QString &separator, const DefectFrequencyTable &table);

// The text IdentifyFrequency gives when nothing matches.
inline const QString UnidentifiedText = QStringLiteral(" ?");
