#pragma once

#include "common/plotcanvas.h"
#include "common/wholenumbers.h"

#include <algorithm>
#include <cmath>
#include <vector>

// A curve handed to the canvas one pixel column at a time: the first point of
// a column is joined to the last point of the column before, and the lowest
// and highest points inside a column become one vertical stroke. The strokes
// reach the canvas together, in order, at finish() (PlotCanvas::Lines), in
// the canvas's line colour and width at that moment.
class CurvePen
{
public:
    CurvePen(PlotCanvas &canvas, double x, double y) : m_c(canvas)
    {
        m_c.PSet(x, y);
        m_col = column(x);
        m_colX = x;
        m_min = m_max = m_last = y;
    }
    void to(double x, double y)
    {
        const qint64 col = column(x);
        if (col == m_col) {
            m_min = std::min(m_min, y);
            m_max = std::max(m_max, y);
            m_last = y;
            return;
        }
        flush();
        m_strokes.emplace_back(m_colX, m_last, x, y);
        ++m_count;
        m_col = col;
        m_colX = x;
        m_min = m_max = m_last = y;
    }
    // Room for `points` more points (each makes at most two strokes).
    void reserve(size_t points) { m_strokes.reserve(m_strokes.size() + 2 * points); }
    int finish()
    {
        flush();
        m_c.Lines(m_strokes);
        m_strokes.clear();
        return m_count;
    }

private:
    qint64 column(double x) const { return qint64(WholeFloor(m_c.toPixelX(x))); }
    void flush()
    {
        if (m_max > m_min) {
            m_strokes.emplace_back(m_colX, m_min, m_colX, m_max);
            ++m_count;
        }
        m_min = m_max = m_last;
    }
    PlotCanvas &m_c;
    qint64 m_col = 0;
    double m_colX = 0, m_min = 0, m_max = 0, m_last = 0;
    int m_count = 0;
    std::vector<QLineF> m_strokes;
};
