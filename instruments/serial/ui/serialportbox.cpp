/*
 * Keeps the rows of the combo box in step with m_ports: row i is port i, and the row after the
 * last port asks for a device path. m_chosen holds the last accepted port, so a cancelled or
 * refused path can put the selection back. Fill and SelectPort set the selection silently;
 * PortChosen is emitted by OnActivated and ChooseOtherDevice.
 */
#include "instruments/serial/ui/serialportbox.h"

#include "common/ui/warning.h"
#include "instruments/serial/serialdevices.h"

#include <QInputDialog>

SerialPortBox::SerialPortBox(QWidget *parent)
    : QComboBox(parent)
{
    setObjectName(QStringLiteral("SerialPortBox"));
    AskDevicePath = [this](const QString &suggestion) {
        bool ok = false;
        const QString path = QInputDialog::getText(
            this, OtherDeviceText(),
            QStringLiteral("Device path of the serial port\n(for example /dev/ttyUSB0, /dev/ttyACM0 or /dev/pts/3):"),
            QLineEdit::Normal, suggestion, &ok);
        return ok ? path : QString();
    };
    ShowProblem = [this](const QString &problem) { ShowWarning(this, problem); };
    // QComboBox emits activated for a choice by the user, not for setCurrentIndex, so restoring
    // the selection in code does not come back here.
    connect(this, &QComboBox::activated, this, &SerialPortBox::OnActivated);
}

QString SerialPortBox::OtherDeviceText()
{
    return QStringLiteral("Other device…");
}

QString SerialPortBox::SilentPortMessage(const QString &noAnswer, const QString &check)
{
    return noAnswer + QStringLiteral("\n\n") + check
           + QStringLiteral(", then choose its port in the list (\"%1\" takes a device path).").arg(OtherDeviceText());
}

void SerialPortBox::Fill(const QString &stored)
{
    const QSignalBlocker block(this);
    clear();
    m_ports = ListSerialPorts();
    for (const SerialPortChoice &port : m_ports) {
        addItem(port.Text(), port.Location);
        if (port.HasError)
            setItemData(count() - 1, port.ErrorText, Qt::ToolTipRole);
    }
    addItem(OtherDeviceText());
    setItemData(count() - 1, QStringLiteral("Choose a serial device by its path: an adapter not listed, a "
                                            "pseudo-terminal"),
                Qt::ToolTipRole);
    m_chosen = StoredSerialPortIndex(m_ports, stored);
    setCurrentIndex(m_chosen);
}

void SerialPortBox::SelectPort(int index)
{
    const QSignalBlocker block(this);
    // With 3 ports, index 3 is the path entry: it becomes -1, as any other position without a port
    // does.
    m_chosen = index >= 0 && index < m_ports.size() ? index : -1;
    setCurrentIndex(m_chosen);
}

const SerialPortChoice *SerialPortBox::ChosenPort() const
{
    // Null also while the path entry is the current row. The pointer leads into m_ports, so it
    // must not be kept across the next Fill.
    const int index = currentIndex();
    return index >= 0 && index < m_ports.size() ? &m_ports.at(index) : nullptr;
}

bool SerialPortBox::ChooseOtherDevice()
{
    const QString typed = AskDevicePath ? AskDevicePath(QStringLiteral("/dev/")) : QString();
    if (typed.trimmed().isEmpty()) {
        // The box already shows the path entry by now; this returns it to the port chosen before.
        setCurrentIndex(m_chosen);
        return false;
    }
    const SerialDeviceCheck check = CheckSerialDevice(typed);
    if (!check.Usable) {
        setCurrentIndex(m_chosen);
        if (ShowProblem)
            ShowProblem(check.Problem);
        return false;
    }
    KeepSerialDevice(check.Path);
    Fill(check.Path);
    // Fill looks the path up in the new list; when it finds no match, nothing is selected and no
    // signal is sent.
    if (m_chosen < 0)
        return false;
    emit PortChosen(m_chosen);
    return true;
}

void SerialPortBox::OnActivated(int index)
{
    if (index == OtherDeviceIndex()) {
        ChooseOtherDevice();
        return;
    }
    if (index < 0 || index >= m_ports.size())
        return;
    m_chosen = index;
    emit PortChosen(index);
}
