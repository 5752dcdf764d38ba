#pragma once

#include "app/commandregistration.h"
#include "app/startup.h"
#include "app/ui/frmmain.h"
#include "common/messages.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"

#include <memory>

// The program started as its user starts it, on the demonstration database,
// with its main window shown at 1200 x 850; the database, the windows and the
// command registry and the message table are given back when it ends.
class DemoProgram
{
public:
    DemoProgram() : m_messagesWereOpen(MessageTableIsOpen()), m_tableLanguage(MessageTable().Language)
    {
        ResetCommandRegistry();
        RegisterAllCommands();
        m_main = std::make_unique<frmMain>();
        m_main->WaitHalfSecond = [] {};
        RunStartupSequence({});
        m_main->resize(1200, 850);
        m_main->show();
    }
    ~DemoProgram()
    {
        m_main->CloseAllWindows();
        m_main.reset();
        CloseCurrentDatabase();
        CurrentDatabase = CurrentDatabaseRecord();
        ResetCommandRegistry();
        // The start loaded the message table in the chosen language.
        if (!m_messagesWereOpen) {
            ReleaseMessageTable();
            SetMessageLanguage(m_tableLanguage);
        }
    }
    DemoProgram(const DemoProgram &) = delete;
    DemoProgram &operator=(const DemoProgram &) = delete;

    frmMain &Main() { return *m_main; }

private:
    bool m_messagesWereOpen = false;
    quint8 m_tableLanguage = 0;
    std::unique_ptr<frmMain> m_main;
};
