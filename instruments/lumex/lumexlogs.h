#pragma once

#include <QFile>
#include <QString>

// The plain-text logs of the Lumex transfers in the program folder: the route
// load ("Load_PC2LX.log"), the unload ("Load_LX2PC.log") and the unload's
// report ("LXErrorRouteUnload.log"). Each is made anew with mode 0600 (they
// name routes and measuring points). Errors are ignored: a log that cannot be
// made stays empty and the transfer goes on. No connection string is written.
inline constexpr const char *kLumexLoadLog = "Load_PC2LX.log";
inline constexpr const char *kLumexUnloadLog = "Load_LX2PC.log";
inline constexpr const char *kLumexUnloadReport = "LXErrorRouteUnload.log";

class LumexTransferLog
{
public:
    LumexTransferLog() = default;
    ~LumexTransferLog() { CloseLog(); }
    LumexTransferLog(const LumexTransferLog &) = delete;
    LumexTransferLog &operator=(const LumexTransferLog &) = delete;

    // Makes the file `fileName` in the program folder anew.
    bool OpenLog(const QString &fileName);
    // One line: "[Timer=" seconds since midnight "]" and the text (the trace
    // of a transfer).
    void Add2Log(const QString &text);
    // One line as it stands (the report).
    void AddLine(const QString &text);
    void CloseLog();
    bool IsOpen() const { return m_file.isOpen(); }
    QString Path() const { return m_file.fileName(); }

    // The opening lines of a transfer trace: the date and time and `title`,
    // a blank line, "<<INFO1>>", "<<INFO2>>" (the connection is not named),
    // and "RouteName=" with the route name.
    void WriteHeader(const QString &title, const QString &routeName);

private:
    QFile m_file;
};
