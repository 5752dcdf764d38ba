/*
 * Turns closing and refreshing into strings a test can compare; windows given the same list add
 * their kind names to it in the order of the events.
 */
#include "fakewindows.h"

#include <QCloseEvent>

QString fake::KindName(ChildWindowKind kind)
{
    switch (kind) {
    case ChildWindowKind::Spectrum: return QStringLiteral("spectrum");
    case ChildWindowKind::Trend: return QStringLiteral("trend");
    case ChildWindowKind::QuickView: return QStringLiteral("quick view");
    case ChildWindowKind::BandList: return QStringLiteral("band list");
    default: return QStringLiteral("other");
    }
}

void fake::RecordingWindow::closeEvent(QCloseEvent *event)
{
    if (log != nullptr)
        *log << KindName(ChildKind());
    QWidget::closeEvent(event);
}

void fake::RecordingWindow::Refreshed(const QString &call)
{
    // The call is recorded even when no shared list is set.
    calls << call;
    if (refreshes != nullptr)
        *refreshes << KindName(ChildKind());
}
