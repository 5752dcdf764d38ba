/*
 * Builds the K9 family once, on first call; fields not set here keep RouteFileFamily's defaults.
 */
#include "instruments/k9/routefamily.h"

const RouteFileFamily &K9RouteFiles()
{
    static const RouteFileFamily family = [] {
        RouteFileFamily f;
        f.Collector = QStringLiteral("VOVIZE9");
        f.Extension = QStringLiteral("qmr");
        f.NameCharacters = QStringLiteral("_-~!#$%&'()@^{}");
        return f;
    }();
    return family;
}
