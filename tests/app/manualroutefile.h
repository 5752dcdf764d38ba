#pragma once

#include <QFile>
#include <QString>

// Writes a filled-in manual route file of one record, as the route export
// writes it, to `path`; false when it cannot be written. The route view opens
// it when it is its remembered file.
inline bool WriteOneRecordManualRoute(const QString &path)
{
    QFile route(path);
    if (!route.open(QIODevice::WriteOnly))
        return false;
    return route.write("[Header]\r\nFileType = MPR\r\nDatabaseID = 1\r\nDataBaseName = Demo\r\n"
                       "RouteID = 1\r\nRouteName = Weekly\r\nRecords = 1\r\nDate = 2024/3/5\r\n"
                       "Time = 9:05:00\r\n\r\n[Record0001]\r\nPointID = 1\r\nPlant = Plant\r\n"
                       "Machine = Pump\r\nPoint = Oil\r\nUnit = C\r\nLastValue = 12.5\r\n"
                       "ActualValue = -99\r\nUserComments = \r\n")
        > 0;
}
