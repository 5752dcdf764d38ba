// What the parts of the hierarchy editor (frmDatabaseEdit.cpp and its
// frmDatabaseEdit_*.cpp) share: node keys, twips, message texts and the
// alarm-state services. For those files only.

#pragma once

#include "common/capabilities.h"
#include "common/messages.h"
#include "common/usersettings.h"
#include "database/hierarchykeys.h"

#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>
#include <QWidget>

#include <cmath>

namespace database_edit_detail {

// The unit system of the measurement list: metric while "Settings"/"Unit" reads 0.
inline bool MetricUnits()
{
    return UserSettings::Instance().Get(UserKey::DisplayUnits) == UnitSystem::Metric;
}

// Twips (1/1440 inch) to pixels at 96 dots per inch, and back.
inline int DatabaseEditPx(double twips)
{
    return static_cast<int>(std::lround(twips / 15.0));
}
inline double Tw(int pixels)
{
    return pixels * 15.0;
}

inline QString DatabaseEditMsg(const char *english, qint32 number)
{
    return GetMessageText(QLatin1String(english), number);
}

inline constexpr const char *kMeasurementMime = "application/x-orvanta-measurement";

// The five kinds of stored measurement rows of a direction's list.
inline bool IsMeasurementRowKey(const QString &key)
{
    static const QStringList kinds{QStringLiteral("SP"), QStringLiteral("SV"), QStringLiteral("RP"),
                                   QStringLiteral("TS"), QStringLiteral("EN")};
    return key.size() > 2 && kinds.contains(key.left(2));
}

inline const QString kTree = QStringLiteral("Tree");
inline const QString kList = QStringLiteral("List");

inline bool SplitKey(const QString &key, QChar *letter, qint32 *id)
{
    *letter = QChar();
    *id = 0;
    return ParseTreeNodeKey(key, letter, id);
}

inline bool IsValuePoint(QChar letter)
{
    return letter == QLatin1Char('H') || letter == QLatin1Char('T') || letter == QLatin1Char('Z');
}

inline bool IsPoint(QChar letter)
{
    return letter == QLatin1Char('S') || IsValuePoint(letter);
}

// The open settings window of `kind`; with `create`, a new one when none is
// open. Null when nobody provides the kind or the window is no settings panel.
inline QWidget *SettingsPanelWindow(SettingsPanelKind kind, bool create)
{
    SettingsPanels *provider = TheService<SettingsPanels>(ServiceKey(kind));
    if (provider == nullptr)
        return nullptr;
    auto *w = qobject_cast<QWidget *>(provider->SettingsPanel(create));
    return As<HierarchySettingsPanel>(w) != nullptr ? w : nullptr;
}

// Measurements or hierarchy rows went: the stored alarm states no longer hold.
inline void MarkAlarmStatusStale()
{
    if (AlarmStatusService *alarms = TheService<AlarmStatusService>())
        alarms->MarkAlarmStatusStale();
}

inline void RefreshAlarmStatusBand()
{
    if (AlarmStatusService *alarms = TheService<AlarmStatusService>())
        alarms->RefreshAlarmStatusBand();
}

inline QString NodePath(const QTreeWidgetItem *item)
{
    QStringList texts;
    for (const QTreeWidgetItem *n = item; n; n = n->parent())
        texts.prepend(n->text(0));
    return texts.join(QLatin1Char('\\'));
}

} // namespace database_edit_detail
