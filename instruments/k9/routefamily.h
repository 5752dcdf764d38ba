#pragma once

#include <QString>
#include <QtGlobal>

// What sets the route files of the two collectors apart. The route-file
// modules of this folder (item builder, assembly, card files, check) take a
// family and serve both collectors; the K9's is the default, the K8's comes
// from instruments/k8/route.
struct RouteFileFamily
{
    QString Collector;       // "VOVIZE9", "VADIZO8": the card label and the name in messages
    QString Extension;       // "qmr", "k8r": lower case, without the dot
    // Besides letters and digits, the characters a card file name is made
    // of; "~" of a shortened name is always accepted.
    QString NameCharacters;
    qint32 CardVersion = 2;  // header version of a file written onto the card
    qint32 FileVersion = 2;  // of a file written anywhere else
    bool WriteLastTime = true;  // the newest measurement's time at record offset 416
    bool TachoStdAsExt = false; // the tacho choice 1 ("Tacho Std") written as 2
    // Between "File name too long" and "Automatically adjusted" in the
    // report of a route written under a shortened card name.
    QString AdjustedNameJoin = QStringLiteral(". ");

    // ".QMR", ".K8R".
    QString UpperSuffix() const { return QLatin1Char('.') + Extension.toUpper(); }
};

// The K9 collector's ".qmr" files.
const RouteFileFamily &K9RouteFiles();
