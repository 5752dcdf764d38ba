#pragma once

#include <QStringList>
#include <QWidget>

// A stand-in for the spectrum window: records the members the machine tool
// windows call on it by name, in order.
class frmSpectru : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(float Cursor READ Cursor WRITE SetCursor)
    Q_PROPERTY(qint32 PointID READ PointID WRITE setPointID)
public:
    explicit frmSpectru(qint32 pointId = 0);

    QStringList calls;
    QString DefectCursorType = QString(256, QLatin1Char('0'));

    float Cursor() const { return m_cursor; }
    void SetCursor(float v);
    qint32 PointID() const { return m_pointId; }
    void setPointID(qint32 v) { m_pointId = v; }

    Q_INVOKABLE void SetNewBearingValues(qint16 row, const QString &maker, const QString &model, float bpfo, float bpfi,
                                         float ftf, float bsf, bool inner);
    Q_INVOKABLE void SaveBearings() { calls << QStringLiteral("SaveBearings"); }
    Q_INVOKABLE void RefreshAgain() { calls << QStringLiteral("RefreshAgain"); }
    Q_INVOKABLE void SetBitFromDefectCursor(int bit, bool value);
    Q_INVOKABLE void Desenare(quint8 mode) { calls << QStringLiteral("Desenare %1").arg(mode); }
    Q_INVOKABLE void UpDateAngle(quint8 bearing) { calls << QStringLiteral("UpDateAngle %1").arg(bearing); }
    Q_INVOKABLE void SetBearTeta(quint8 bearing, float cosine);
    Q_INVOKABLE void RefreshListe() { calls << QStringLiteral("RefreshListe"); }
    Q_INVOKABLE void UpdateTree() { calls << QStringLiteral("UpdateTree"); }
    Q_INVOKABLE void UpdateList() { calls << QStringLiteral("UpdateList"); }

private:
    float m_cursor = -1;
    qint32 m_pointId = 0;
};
