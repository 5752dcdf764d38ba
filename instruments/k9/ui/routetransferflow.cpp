/*
 * Holds the steps shared by the route transfer windows: progress drawing, placing and storing the
 * window, the identity written into a route file, the unload and the closing routine. An unload
 * goes through ImportShowingInformation, either after validation and questions (RunRouteUnload) or
 * directly (RunCardRouteUnload). The import's counts are read from the shared
 * RouteUnloadStatistics, which RunRouteWindowClosing reads again, so closing must come after the
 * unloads it reports on. Questions and messages go through the caller's RouteUnloadPrompts, whose
 * AskYesNo and ShowMessage are called without a test and must be set.
 */
#include "instruments/k9/ui/routetransferflow.h"

#include "common/bytecodec.h"
#include "common/capabilities.h"
#include "common/drawing.h"
#include "common/types.h"
#include "common/ui/picturebox.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "common/usersettings.h"
#include "database/currentdatabase.h"
#include "database/measurementcommon.h"
#include "instruments/k9/routeimport.h"
#include "instruments/k9/routeunloadstate.h"
#include "routes/ui/routelist.h"

#include <QCoreApplication>
#include <algorithm>
#include <QDateTime>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <QWidget>

namespace {

// 1440 twips to the inch at 96 pixels to the inch gives 15.
constexpr int kRouteTransferTwipsPerPixel = 15;

} // namespace

QWidget *RouteWindowOwner()
{
    WindowOpener *opener = TheWindowOpener();
    return opener != nullptr ? qobject_cast<QWidget *>(opener->OwnerWindow()) : nullptr;
}

void DrawRouteProgress(PictureBox *picture, float fraction)
{
    // The canvas lives only inside the if, so it is released before update asks for the repaint.
    if (auto canvas = picture->canvas())
        DrawProgressBar(*canvas, fraction, QStringLiteral("*"), RGB(0, 0, 192), 0);
    picture->update();
}

void DrawRoutePreparing(PictureBox *picture, float fraction)
{
    if (auto canvas = picture->canvas())
        DrawProgressBar(*canvas, fraction, GetMessageText(QStringLiteral("Preparing route definition"), 497),
                        RGB(0, 0, 192), 1);
    picture->update();
}

void RunRouteWindowClosing(bool autoReport, bool updateAlarms, TransferReports *reports,
                           const AlarmClosingProtocol &alarms)
{
    // The report depends on the user's choice alone and is printed even when nothing was measured;
    // the alarms need at least one measured record.
    if (autoReport && reports != nullptr)
        reports->PrintTransferReport(0, RouteUnloadStatistics.TransferDate, 5);
    if (RouteUnloadStatistics.MeasuredRecords >= 1)
        alarms.Run(updateAlarms);
}

void SortRouteListOnColumnClick(QTreeWidget *list)
{
    // Call this once for a list: a second call would connect a second handler and sort twice on
    // each click. The list is also the connection's context, so the handler goes away with it and
    // the captured pointer cannot outlive it.
    list->header()->setSectionsClickable(true);
    list->header()->setSortIndicatorShown(true);
    list->header()->setSortIndicator(0, Qt::AscendingOrder);
    QObject::connect(list->header(), &QHeaderView::sectionClicked, list, [list](int column) {
        if (list->topLevelItemCount() == 0)
            return;
        const Qt::SortOrder order = list->header()->sortIndicatorOrder() == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                               : Qt::AscendingOrder;
        list->sortItems(column, order);
    });
}

void CentreRouteWindow(QWidget *window)
{
    // The MDI case is tested first because a subwindow is a parent widget too and would otherwise
    // be taken for the owner. A window without a parent stays where it is.
    if (qobject_cast<QMdiSubWindow *>(window->parentWidget()) != nullptr) {
        CentreInClientArea(window);
        return;
    }
    if (const QWidget *owner = window->parentWidget())
        CentreOuter(window, owner);
}

void StoreRouteWindowPlace(const QWidget *window, const QString &section)
{
    // The place of the window's frame, as the user left it.
    const QRect placed = OuterRect(window);
    // Stores left and top but no size, in twips: a frame at x = 200 pixels is stored as 3000.
    UserSettings &settings = UserSettings::Instance();
    settings.SetGroupPositionTwips(section, QString(), UserSettings::Edge::Left,
                                   placed.x() * kRouteTransferTwipsPerPixel);
    settings.SetGroupPositionTwips(section, QString(), UserSettings::Edge::Top,
                                   placed.y() * kRouteTransferTwipsPerPixel);
}

// RegisterID and the database name are the same pair RunRouteUnload passes to ValidateRouteFile,
// so both must be read from the database the route belongs to, while it is current.
RouteFileIdentity CurrentRouteFileIdentity(qint32 routeId, const QString &routeName)
{
    RouteFileIdentity id;
    id.RegisterID = CurrentDatabase.RegisterID;
    id.DatabaseName = CurrentDatabase.OrvantaName;
    id.RouteID = routeId;
    id.RouteName = routeName;
    id.Major = qint16(ProgramVersionMajor);
    id.Minor = qint16(ProgramVersionMinor);
    id.Revision = qint16(ProgramVersionRevision);
    id.Created = DateToSeconds(DateTimeToSerial(QDateTime::currentDateTime()));
    return id;
}

QString OtherDatabaseRouteQuestion()
{
    const QString crLf = QStringLiteral("\r\n");
    return GetMessageText(QStringLiteral("This route seems not to be for this database."), 5002) + crLf + crLf
        + GetMessageText(QStringLiteral("Do you want proceed anyway?"), 510);
}

namespace {

// Imports the route file at `path` with `measured` records known (0: the
// import counts them) and shows the unload information; a file the import
// refuses, or one whose header counts no record, gets `nothing` (with the
// import's reason under it when the file itself was refused).
bool ImportShowingInformation(const QString &path, qint32 measured, const RouteUnloadPrompts &prompts,
                              const QString &nothing)
{
    RouteImportOptions options;
    // Both counts are cast before dividing, since whole numbers would give 0 until the end: 50 of
    // 200 gives 0.25, and a total of 0 gives 0. processEvents keeps the window painting during the
    // import, but also delivers clicks. The lambda holds prompts by reference, so it must not be
    // kept beyond this call.
    options.Progress = [&prompts](qint64 done, qint64 total) {
        if (prompts.Progress)
            prompts.Progress(total > 0 ? float(done) / float(total) : 0);
        QCoreApplication::processEvents();
        return true;
    };
    // A negative count, such as the -1 of a file that could not be read, becomes 0, and the import
    // then counts for itself.
    const RouteImportResult result = ImportRouteFile(*CurrentDatabase.Connection, path, std::max(measured, 0), options);
    // The bar is emptied before any outcome is handled, so no message appears over a half-filled
    // one.
    if (prompts.Progress)
        prompts.Progress(0);
    if (!result.Imported()) {
        prompts.ShowMessage(nothing.isEmpty() ? result.Report.RefusedReason
                                              : nothing + QStringLiteral("\r\n") + result.Report.RefusedReason);
        return false;
    }
    // An import that was accepted can still end here with false, when the shared statistics show
    // no record.
    if (RouteUnloadStatistics.TotalRecords <= 0) {
        prompts.ShowMessage(nothing.isEmpty()
                                ? GetMessageText(QStringLiteral("This route not have measurements to be transferred"), 9370)
                                      + QLatin1Char('!')
                                : nothing);
        return false;
    }
    // Store errors do not make the unload fail: they are handed to the information window, and the
    // result is still true.
    if (prompts.ShowUnloadInformation)
        prompts.ShowUnloadInformation(result.StoreErrors);
    return true;
}

} // namespace

bool RunRouteUnload(const QString &path, const RouteUnloadPrompts &prompts, const RouteFileFamily &family)
{
    const QString crLf = QStringLiteral("\r\n");
    const RouteFileValidation check =
        ValidateRouteFile(path, {CurrentDatabase.RegisterID, CurrentDatabase.OrvantaName}, family);
    // Another database is the one mismatch the user may override; other failed checks end with
    // their message. Nothing is imported until both this and the next question are answered with
    // yes.
    if (check.Result == RouteFileCheck::OtherDatabase) {
        if (!prompts.AskYesNo(OtherDatabaseRouteQuestion()))
            return false;
    } else if (check.Result != RouteFileCheck::Valid) {
        prompts.ShowMessage(RouteFileCheckMessage(check.Result, path, family));
        return false;
    }
    if (!prompts.AskYesNo(GetMessageText(QStringLiteral("File to download"), 9367) + QStringLiteral(":") + crLf + path
                          + crLf + GetMessageText(QStringLiteral("File Records"), 9368) + QStringLiteral(":")
                          + QString::number(check.RecordCount) + crLf
                          + GetMessageText(QStringLiteral("Do you want to proceed"), 9369) + QStringLiteral("?")))
        return false;
    // The 0 makes the import count the measured records, and the empty text selects the default
    // message for a file without measurements.
    return ImportShowingInformation(path, 0, prompts, QString());
}

// Validates nothing and asks nothing itself, so the caller must have done so. It passes its own
// text, which also heads the reason when the file is refused.
bool RunCardRouteUnload(const QString &path, qint32 measured, const RouteUnloadPrompts &prompts)
{
    return ImportShowingInformation(
        path, measured, prompts,
        GetMessageText(QStringLiteral("This route not have measurements to be transferred"), 9327) + QLatin1Char('!'));
}

bool EditListedRoute(QTreeWidget *list, const std::function<void(qint32 routeId)> &editRoute)
{
    QTreeWidgetItem *item = list->currentItem();
    if (item == nullptr)
        return false;
    // The route's id is taken from the row before the refill below, after which the item must not
    // be used. The list is refilled even without an editor, and true means that a row was
    // selected, not that the route was changed.
    if (editRoute)
        editRoute(RouteListRRID(item));
    FillRouteList(*CurrentDatabase.Connection, list, 3, false);
    return true;
}
