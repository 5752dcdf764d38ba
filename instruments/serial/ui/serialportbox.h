#pragma once

#include "instruments/serial/instrumentseriallink.h"

#include <QComboBox>
#include <QList>
#include <QString>

#include <functional>

// The port list of every serial instrument window: the system's ports and the
// device paths the user added, then the entry "Other device…", which asks for
// a device path, checks that it opens as a serial line (CheckSerialDevice),
// keeps it in the user's settings (KeepSerialDevice) and chooses it. A port
// that could not be opened when the list was made shows why after its name
// (for lack of rights: the group that gives them).
//
//   auto *ports = new SerialPortBox(this);
//   ports->Fill(stored);                       // selects the stored port
//   connect(ports, &SerialPortBox::PortChosen, this, &Window::OnPortChosen);
//   const SerialPortChoice *port = ports->ChosenPort();
class SerialPortBox : public QComboBox
{
    Q_OBJECT
public:
    explicit SerialPortBox(QWidget *parent = nullptr);

    // The text of the last entry.
    static QString OtherDeviceText();
    // What a window tells when nothing answers on its port: `noAnswer` (which
    // names the port), then `check` (what to look at on the instrument) and
    // how to choose another port.
    static QString SilentPortMessage(const QString &noAnswer, const QString &check);

    // Lists the ports anew (ListSerialPorts) and selects the one `stored`
    // names (a port's name, or a list position written by older versions);
    // no entry is selected when it names none.
    void Fill(const QString &stored);
    const QList<SerialPortChoice> &Ports() const { return m_ports; }
    // Selects the port at `index` of Ports() (out of range: none), without
    // reporting PortChosen.
    void SelectPort(int index);
    // The chosen port; null when none is chosen.
    const SerialPortChoice *ChosenPort() const;
    // The position of "Other device…".
    int OtherDeviceIndex() const { return int(m_ports.size()); }

    // Asks for a device path, offering `suggestion`; empty when the user
    // cancels. Tests replace it.
    std::function<QString(const QString &suggestion)> AskDevicePath;
    // Tells the user why a typed device cannot be used (default: ShowWarning).
    std::function<void(const QString &problem)> ShowProblem;

    // The "Other device…" choice: asks, checks and keeps the device, lists the
    // ports anew with it chosen and reports PortChosen. False (the earlier
    // choice kept, a problem shown) when cancelled or not usable.
    bool ChooseOtherDevice();

signals:
    // The user chose the port at `index` of Ports().
    void PortChosen(int index);

private:
    void OnActivated(int index);

    QList<SerialPortChoice> m_ports;
    int m_chosen = -1;
};
