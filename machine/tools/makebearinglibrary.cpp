// Writes the shipped bearing library "Bearing.dat" from the sourced bearing
// facts: makebearinglibrary <facts.csv> <Bearing.dat>. The new file is written
// beside the target and renamed over it only when complete.

#include "machine/bearingfacts.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 3) {
        err << "usage: makebearinglibrary <facts.csv> <Bearing.dat>\n";
        return 2;
    }
    QFile csv(args.at(1));
    if (!csv.open(QIODevice::ReadOnly)) {
        err << "cannot read " << args.at(1) << "\n";
        return 1;
    }
    const BearingFactsResult facts = ReadBearingFacts(csv);
    for (const QString &w : facts.Warnings)
        err << args.at(1) << ": " << w << "\n";
    if (facts.Facts.isEmpty() || !facts.Warnings.isEmpty())
        return 1;

    const QString target = args.at(2);
    const QString partial = target + QStringLiteral(".partial");
    QFile::remove(partial);
    QString error;
    if (!BuildBearingLibrary(facts.Facts, partial, &error)) {
        err << "cannot write " << partial << ": " << error << "\n";
        return 1;
    }
    QFile::remove(target);
    if (!QFile::rename(partial, target)) {
        err << "cannot rename " << partial << " to " << target << "\n";
        QFile::remove(partial);
        return 1;
    }
    return 0;
}
