#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class DbConnection;

// Marks of the balancer transfer window's record list: which listed records
// are already stored.

struct BalancerListItem
{
    QString Key;       // kind code ("MU", "M1", "M2", "CU", "C1", "C2", "EU", "E1", "E2", "BA" ...) + record name
    QString DateText;  // first sub-item: short date of the user's locale, a blank, "hh:mm:ss"
    QString Tag;       // blank until marked; then the stored row's DirectionID
    qint32 Icon = 0;
    bool HasTimeSignal = false; // a spectrum ("M") that comes with its time signal
};

// For every item whose tag is blank: looks for a stored row of the item's kind
// measured within 1e-10 day of its date (spectra "M": Data kind 0, icons 11, 12,
// 13; coast-downs "C": Data kind 1, icons 17, 18, 19; envelopes "E": EnvelopeData,
// icons 11, 12, 13). Found: tag := DirectionID, icon := the kind's icon. Not
// found: tag "" and the icon kept. A spectrum with a time signal counts as
// stored only when the direction of its stored spectrum holds the time signal
// of that date too (a transfer that ended between the two left it to be
// fetched again). Other kinds and dates that cannot be read are passed over.
void MarkStoredBalancerRecords(DbConnection &db, QList<BalancerListItem> &items);

// The date text of an item as the window writes it, and back (nullopt-like: false when unreadable).
QString BalancerDateText(double serial);
bool ParseBalancerDateText(const QString &text, double &serial);
