/*
 * Holds the longer methods of the fake spectrum window, which write their arguments as text into
 * the call log, except the defect cursor setter, which changes one character of a string instead.
 */
#include "toolbox_fakespectrum.h"

#include "common/ui/windowregistry.h"

frmSpectru::frmSpectru(qint32 pointId) : m_pointId(pointId)
{
    RegisterOpenWindow(this);
}

void frmSpectru::SetCursor(float v)
{
    m_cursor = v;
    calls << QStringLiteral("Cursor %1").arg(double(v));
}

void frmSpectru::SetNewBearingValues(qint16 row, QString maker, QString model, float bpfo, float bpfi, float ftf,
                                     float bsf, bool inner)
{
    calls << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                 .arg(row)
                 .arg(maker, model)
                 .arg(double(bpfo))
                 .arg(double(bpfi))
                 .arg(double(ftf))
                 .arg(double(bsf))
                 .arg(inner ? QStringLiteral("inner") : QStringLiteral("outer"));
}

void frmSpectru::SetBitFromDefectCursor(int bit, bool value)
{
    // Bits count from 1, so bit 3 sets the character at index 2; bit 0 and bits beyond the string
    // are ignored.
    if (bit >= 1 && bit < DefectCursorType.size())
        DefectCursorType[bit - 1] = value ? QLatin1Char('1') : QLatin1Char('0');
}

void frmSpectru::SetBearTeta(quint8 bearing, float cosine)
{
    // Four fixed decimals give a predictable text: 0.5 is logged as 0.5000.
    calls << QStringLiteral("SetBearTeta %1 %2").arg(bearing).arg(double(cosine), 0, 'f', 4);
}
