#pragma once

#include "database/connection.h"

#include <QString>

// The two tables of a Brisel transfer file (".jxr") in its SQLite form, as
// the file's layout gives them: InfoDB (one row describing the unload) and
// Data (two recorded reply frames a row). True when both were created.
inline bool CreateBriselTransferTables(DbConnection &file)
{
    return file.Execute(QStringLiteral(
               "CREATE TABLE InfoDB (TimeStamp REAL, FileType INTEGER, Version INTEGER, DataBaseID INTEGER, "
               "RouteName TEXT, TotalMeas INTEGER, Measured INTEGER, VibrationM INTEGER, TemperatureM INTEGER, "
               "SpeedM INTEGER, BRISEL_SN TEXT, BRISEL_Firmware TEXT)"))
           && file.Execute(QStringLiteral(
               "CREATE TABLE Data (MeasType INTEGER, Flag_M INTEGER, Cmd_M INTEGER, Status_M INTEGER, "
               "Lenght_M INTEGER, Addres_M INTEGER, RecContents BLOB, Flag_S INTEGER, Cmd_S INTEGER, "
               "Status_S INTEGER, Lenght_S INTEGER, Addres_S INTEGER, specDATA BLOB)"));
}
