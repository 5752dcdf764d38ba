/*
 * Binds the K9 route-file modules to the K8 family's values and sends a route either to the
 * collector's card or to a chosen path. K8RouteFiles holds the one set of family values, and the
 * item options, file version and extension are read from it. A target carries its destination
 * kind, which decides both the version written and the branch TransferROUTE2VADIZO8 takes.
 */
#include "instruments/k8/route/k8routefiles.h"

#include "instruments/k9/routecard.h"

#include <QFileInfo>

const RouteFileFamily &K8RouteFiles()
{
    // The lambda runs on the first call only; the static then lives until the program ends, so
    // callers may keep the reference.
    static const RouteFileFamily family = [] {
        RouteFileFamily f;
        f.Collector = QStringLiteral("VADIZO8");
        f.Extension = QStringLiteral("k8r");
        f.NameCharacters = QStringLiteral("_-");
        f.CardVersion = 2;
        f.FileVersion = 3;
        f.WriteLastTime = false;
        f.TachoStdAsExt = true;
        f.AdjustedNameJoin = QStringLiteral(".");
        return f;
    }();
    return family;
}

RouteItemOptions K8RouteItemOptions(quint8 unitSetting)
{
    return DefaultRouteItemOptions(unitSetting, K8RouteFiles());
}

K8RouteTarget K8RouteTarget::OnCard(const QString &folder, const QString &fileName, bool replace, bool nameAdjusted)
{
    K8RouteTarget t;
    t.Where = Kind::Card;
    t.Folder = folder;
    t.FileName = fileName;
    t.Replace = replace;
    t.NameAdjusted = nameAdjusted;
    return t;
}

K8RouteTarget K8RouteTarget::AtPath(const QString &path, bool replace)
{
    K8RouteTarget t;
    t.Where = Kind::File;
    t.Path = path;
    t.Replace = replace;
    return t;
}

qint32 K8RouteTarget::Version() const
{
    return Where == Kind::Card ? K8RouteFiles().CardVersion : K8RouteFiles().FileVersion;
}

QString K8RouteFilePath(const QString &path)
{
    // suffix() is the text after the last dot, so "a.K8R" stays, while "a.txt" becomes "a.txt.k8r"
    // and "a" becomes "a.k8r".
    if (QFileInfo(path).suffix().compare(K8RouteFiles().Extension, Qt::CaseInsensitive) == 0)
        return path;
    return path + QLatin1Char('.') + K8RouteFiles().Extension;
}

RouteExportResult TransferROUTE2VADIZO8(DbConnection &db, DbConnection &registry,
                                        const std::vector<RouteNodeEntry> &nodes, quint8 unitSetting,
                                        RouteFileIdentity identity, const K8RouteTarget &target,
                                        const std::function<void(qint32)> &progress)
{
    identity.Version = target.Version();
    const RouteItemOptions options = K8RouteItemOptions(unitSetting);
    if (target.Where == K8RouteTarget::Kind::Card)
        return WriteRouteToCard(db, registry, nodes, options, identity, target.Folder, target.FileName, target.Replace,
                                target.NameAdjusted, progress, K8RouteFiles());
    const QString path = K8RouteFilePath(target.Path);
    // The caller's consent covers the path it named. Once an extension was appended the two paths
    // differ, and replace turns false.
    const bool replace = target.Replace && path == target.Path;
    return ExportRouteFile(db, registry, nodes, options, identity, path, replace, false, progress);
}
