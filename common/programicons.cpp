/*
 * Turns picture numbers and freedesktop icon names into QIcon objects. The status and route file
 * functions map a number to a name and pass it to ProgramIcon or ShippedIcon; ProgramIcon tries
 * ShippedIcon first and then the desktop's theme. ShippedIcon registers the built-in resources
 * before its first look-up and keeps what it finds in a cache that lasts as long as the process.
 */
#include "common/programicons.h"

#include <QFile>
#include <QHash>

namespace {

// Icon numbers of the tool pictures and the freedesktop icon names they show.
// Numbers without a picture of their own are drawn by the command bar.
struct IconNumber
{
    int number;
    const char *name;
};

// ProgramIconNumbers returns the numbers in the order of this table, so new rows must keep them
// ascending; ProgramIconName takes the first row that matches.
constexpr IconNumber kIcons[] = {
    {1, "accessories-text-editor"},
    {2, "document-open"},
    {3, "go-jump"},
    {4, "list-add"},
    {5, "document-new"},
    {6, "format-justify-fill"},
    {7, "edit-find"},
    {8, "view-refresh"},
    {9, "document-revert"},
    {10, "applications-graphics"},
    {11, "document-send"},
    {12, "emblem-system"},
    {13, "application-exit"},
    {14, "multimedia-player"},
    {15, "document-open-recent"},
    {16, "go-next"},
    {17, "insert-text"},
    {18, "insert-object"},
    {19, "view-sort-ascending"},
    {20, "window-new"},
    {21, "view-fullscreen"},
    {22, "format-justify-left"},
    {23, "format-indent-more"},
    {24, "appointment-new"},
    {25, "preferences-system"},
    {26, "emblem-documents"},
    {27, "emblem-package"},
    {28, "emblem-important"},
    {29, "document-print-preview"},
    {30, "dialog-warning"},
    {31, "document-save-as"},
    {32, "document-page-setup"},
    {33, "object-flip-vertical"},
    {34, "object-flip-horizontal"},
    {35, "go-last"},
    {36, "edit-delete"},
    {37, "edit-copy"},
    {38, "help-contents"},
    {39, "edit-find-replace"},
    {40, "dialog-information"},
    {41, "software-update-available"},
    {42, "help-about"},
    {43, "help-browser"},
    {44, "edit-paste"},
    {45, "insert-image"},
    {46, "zoom-in"},
    {47, "zoom-out"},
    {48, "zoom-original"},
    {49, "go-up"},
    {50, "go-down"},
    {51, "emblem-photos"},
    {52, "document-properties"},
    {53, "mail-send"},
    {54, "edit-undo"},
    {55, "edit-redo"},
    {56, "edit-cut"},
    {57, "edit-select-all"},
    {58, "format-text-bold"},
    {59, "view-sort-descending"},
    {60, "media-seek-forward"},
    {61, "network-wired"},
    {62, "system-run"},
    {63, "format-justify-center"},
};

} // namespace

// Outside any namespace: the resource's initialiser is a global function. A
// static library's resources are linked in only when something calls it.
static void InitShippedIcons()
{
    // Registers the resource once, on the first call; later calls find the static already set.
    static const bool done = [] {
        Q_INIT_RESOURCE(programicons);
        return true;
    }();
    (void)done;
}

QString ProgramIconName(int number)
{
    for (const IconNumber &icon : kIcons) {
        if (icon.number == number)
            return QString::fromLatin1(icon.name);
    }
    return QString();
}

QList<int> ProgramIconNumbers()
{
    QList<int> numbers;
    for (const IconNumber &icon : kIcons)
        numbers.append(icon.number);
    return numbers;
}

QIcon ShippedIcon(const QString &name)
{
    InitShippedIcons();
    // Names without a shipped picture are stored too, as null icons, so that asking for them again
    // does not test the files again.
    static QHash<QString, QIcon> cache;
    const auto found = cache.constFind(name);
    if (found != cache.constEnd())
        return *found;
    QIcon icon;
    if (!name.isEmpty()) {
        // Each size that exists is added to the same icon, from which Qt picks the one that suits
        // the size being drawn.
        for (const char *size : {"16", "24", "32", "48"}) {
            const QString file = QStringLiteral(":/orvanta/icons/%1/%2.png").arg(QLatin1String(size), name);
            if (QFile::exists(file))
                icon.addFile(file);
        }
        // The SVG is taken just when none of the PNG sizes exists.
        const QString drawn = QStringLiteral(":/orvanta/icons/svg/%1.svg").arg(name);
        if (icon.isNull() && QFile::exists(drawn))
            icon.addFile(drawn);
    }
    cache.insert(name, icon);
    return icon;
}

QIcon ProgramIcon(const QString &name, const QIcon &fallback)
{
    const QIcon shipped = ShippedIcon(name);
    if (!shipped.isNull())
        return shipped;
    return QIcon::fromTheme(name, fallback);
}

QIcon TransferStatusIcon(int picture)
{
    switch (picture) {
    // The inner call runs first and its result is the fallback, so the second name shows when
    // neither the program nor the theme has the first.
    case 1: return ProgramIcon(QStringLiteral("network-idle"), ProgramIcon(QStringLiteral("emblem-default")));
    case 2: return ProgramIcon(QStringLiteral("network-transmit-receive"), ProgramIcon(QStringLiteral("view-refresh")));
    default: return ProgramIcon(QStringLiteral("network-error"), ProgramIcon(QStringLiteral("dialog-error")));
    }
}

QIcon FolderStatusIcon(int picture)
{
    switch (picture) {
    case 3: return ProgramIcon(QStringLiteral("folder-open"));
    // Asks for the shipped picture alone: a theme has no say in this one.
    case 4: return ShippedIcon(QStringLiteral("folder-none"));
    default: return QIcon();
    }
}

QIcon CardRouteFileIcon(int icon)
{
    static const struct
    {
        int icon;
        const char *name;
    } kRouteFileIcons[] = {
        {1, "route-file-this-database"},          {2, "route-file-damaged-header"},
        {6, "route-file-other-database"},         {7, "route-file-this-database-damaged"},
        {8, "route-file-other-database-damaged"},
    };
    // Numbers between the listed ones, such as 3, fall through to the null icon.
    for (const auto &entry : kRouteFileIcons)
        if (entry.icon == icon)
            return ShippedIcon(QString::fromLatin1(entry.name));
    return QIcon();
}
