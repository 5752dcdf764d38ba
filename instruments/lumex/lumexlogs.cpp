/*
 * Writes a transfer's trace or report line by line into one file. Text passes through AddLine,
 * which drops it while no file is open, so callers can log without testing what OpenLog returned.
 */
#include "instruments/lumex/lumexlogs.h"

#include "common/programfolder.h"

#include <QDateTime>
#include <QTime>

bool LumexTransferLog::OpenLog(const QString &fileName)
{
    CloseLog();
    m_file.setFileName(ProgramFile(fileName));
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    // Set after the open, since the file must exist by then; the outcome does not change the
    // result.
    m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

void LumexTransferLog::AddLine(const QString &text)
{
    if (!m_file.isOpen())
        return;
    m_file.write(text.toLocal8Bit());
    m_file.write("\n");
}

void LumexTransferLog::Add2Log(const QString &text)
{
    // Seven significant digits: 12:00:00.120 is written as 43200.12.
    const double seconds = double(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0;
    AddLine(QStringLiteral("[Timer=") + QString::number(float(seconds), 'g', 7) + QStringLiteral("]") + text);
}

void LumexTransferLog::CloseLog()
{
    if (m_file.isOpen())
        m_file.close();
}

void LumexTransferLog::WriteHeader(const QString &title, const QString &routeName)
{
    Add2Log(QDateTime::currentDateTime().toString(Qt::ISODate) + QStringLiteral(" - ") + title);
    Add2Log(QStringLiteral(" "));
    Add2Log(QStringLiteral("<<INFO1>>"));
    Add2Log(QStringLiteral("<<INFO2>>"));
    Add2Log(QStringLiteral("RouteName=") + routeName);
}
