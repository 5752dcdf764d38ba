/*
 * Turns the K8 card and files windows into the K9's: two descriptions hold the texts, settings
 * keys and collector kind, and the constructors hand them to the K8 base classes, which bring the
 * behaviour.
 */
#include "instruments/k9/ui/frmVOVIZE9_OFF_ROUTE_FROM_QM.h"

const CardWindowFamily &K9CardWindowFamily()
{
    // Built on the first call and alive until the program ends, so a window may go on using the
    // returned reference. The values are matched by position, so their order must follow the
    // fields of CardWindowFamily; here a text comes before its message number.
    static const CardWindowFamily family{QStringLiteral("frmVOVIZE9_OFF_ROUTE_FROM_QM"),
                                         QStringLiteral("VOVIZE9"),
                                         QStringLiteral("K9"),
                                         "VOVIZE9 off-route measurements transfer",
                                         9549,
                                         "VOVIZE9 Card",
                                         10082,
                                         UserKey::K9CardWindowLeft,
                                         UserKey::K9CardWindowTop,
                                         UserKey::K9CardFolder,
                                         MeasurementFileCollector::K9,
                                         false};
    return family;
}

const FilesWindowFamily &K9FilesWindowFamily()
{
    // In the titles the message number comes before the text, the reverse of the card window's
    // description. MaximumPickedFiles hands on the pick limit of 127.
    static const FilesWindowFamily family{QStringLiteral("frmVOVIZE9measFromFile"),
                                          QStringLiteral("K9"),
                                          {{{9386, "Select one or more K9 Spectrum files (max.4000)"},
                                            {9387, "Select one or more K9 Envelope files (max.4000)"},
                                            {9388, "Select one or more K9 Coast files (max.4000)"},
                                            {9389, "Select one or more K9 Balancing files (max.4000)"}}},
                                          frmVOVIZE9measFromFile::MaximumPickedFiles,
                                          UserKey::K9FilesWindowLeft,
                                          UserKey::K9FilesWindowTop,
                                          UserKey::K9MeasurementFolder,
                                          MeasurementFileCollector::K9,
                                          true};
    return family;
}

// The description comes from a free function, so it is complete before the base class starts
// constructing.
frmVOVIZE9_OFF_ROUTE_FROM_QM::frmVOVIZE9_OFF_ROUTE_FROM_QM(QWidget *parent, VolumeQueries &volumes)
    : frmVADIZO8_OFF_ROUTE_FROM_QM(K9CardWindowFamily(), parent, volumes)
{
}

frmVOVIZE9measFromFile::frmVOVIZE9measFromFile(QWidget *parent) : frmVADIZO8measFromFile(K9FilesWindowFamily(), parent)
{
}
