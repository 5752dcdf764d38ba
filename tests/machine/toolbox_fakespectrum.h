/*
 * Gives tests a widget that implements the capability interfaces the tool windows talk to and logs
 * the requests as text. A test passes it to a window directly or hands it out through the spectrum
 * window provider, acts on the window, then compares the log with the calls it expects. The
 * getters, the point ID setter and the defect cursor setter leave no entry in the log.
 */
#pragma once

#include "common/capabilities.h"

#include <QStringList>
#include <QWidget>

// A stand-in for the spectrum window: records what the machine tool windows ask
// of it through its capabilities, in order.
class frmSpectru : public QWidget, public ToolWindowSource, public BearingChoiceLink, public Refreshable
{
    Q_OBJECT
public:
    explicit frmSpectru(qint32 pointId = 0);

    QStringList calls;
    QString DefectCursorType = QString(256, QLatin1Char('0'));

    float Cursor() const { return m_cursor; }
    void SetCursor(float v) override;
    qint32 PointID() const override { return m_pointId; }
    void setPointID(qint32 v) { m_pointId = v; }

    void SetNewBearingValues(qint16 row, QString maker, QString model, float bpfo, float bpfi, float ftf, float bsf,
                             bool inner) override;
    // Reports success every time, so a caller goes on as after a completed save.
    bool SaveBearings() override
    {
        calls << QStringLiteral("SaveBearings");
        return true;
    }
    // The logged text differs from the method's name, so tests have to look for RefreshAgain.
    void RefreshFromDatabase() override { calls << QStringLiteral("RefreshAgain"); }
    void SetBitFromDefectCursor(int bit, bool value) override;
    void Desenare(quint8 mode) override { calls << QStringLiteral("Desenare %1").arg(mode); }
    void UpDateAngle(quint8 bearing) override { calls << QStringLiteral("UpDateAngle %1").arg(bearing); }
    void SetBearTeta(quint8 bearing, float cosine) override;
    void RefreshListe() override { calls << QStringLiteral("RefreshListe"); }
    void UpdateTree() override { calls << QStringLiteral("UpdateTree"); }
    void UpdateList() override { calls << QStringLiteral("UpdateList"); }

private:
    float m_cursor = -1;
    qint32 m_pointId = 0;
};
