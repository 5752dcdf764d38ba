/*
 * Builds the whole dialog in the constructor from what CurrentLumexInfo() holds at that moment.
 * The texts are copied into labels, so a later change to that information shows only in a newly
 * made dialog. The four label lists are filled in step, so that one index names the same
 * transducer in each of them.
 */
#include "instruments/lumex/ui/frmLXInfo.h"

#include "common/formats.h"
#include "common/messages.h"
#include "database/measurementcommon.h"
#include "instruments/lumex/lumexlink.h"
#include "common/ui/windowregistry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace {

// The English text and its number go together to GetMessageText, which supplies the caption shown.
QString Msg(const char *english, qint32 number)
{
    return GetMessageText(QString::fromLatin1(english), number);
}

} // namespace

QString frmLXInfo::GetType(qint32 inNumber)
{
    return LumexTransducerType(inNumber);
}

QString frmLXInfo::GetUnit(qint32 inNumber)
{
    return LumexTransducerUnit(inNumber);
}

frmLXInfo::frmLXInfo(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    const CurrentLumexInformation &info = CurrentLumexInfo();
    const QString transducer = Msg("transducer", 496);
    setWindowTitle(QStringLiteral("Lumex ") + transducer);

    auto *top = new QGridLayout;
    // Returns the value label alone; the caption label is left to its parent, since nothing needs
    // it later.
    auto row = [&](int at, const QString &caption, const QString &value) {
        top->addWidget(new QLabel(caption, this), at, 0);
        auto *label = new QLabel(value, this);
        top->addWidget(label, at, 1);
        return label;
    };
    Label2 = row(0, Msg("Version", 364), info.Version);
    Label4 = row(1, QStringLiteral("Free memory"), QString::number(info.MemoryMB) + QStringLiteral(" Mb"));
    // A clock that is not valid gives an empty text, not a made-up date.
    Label6 = row(2, QStringLiteral("LX ") + Msg("Date", 279) + QStringLiteral(" & ") + Msg("Time", 280),
                 info.Clock.isValid() ? MeasurementDateText(DateTimeToSerial(info.Clock)) : QString());
    top->setColumnStretch(1, 1);

    Frame1 = new QGroupBox(transducer.toUpper(), this);
    auto *grid = new QGridLayout(Frame1);
    const QStringList headers = {QStringLiteral("No."), Msg("Name", 124), Msg("Type", 533), Msg("Unit", 183),
                                 Msg("Sensitivity", 443)};
    for (int c = 0; c < headers.size(); ++c)
        grid->addWidget(new QLabel(headers.at(c), Frame1), 0, c);
    // Without group separators a sensitivity of 1234.5 reads 1234.5 and not 1,234.5 where the
    // decimal sign is a point. The 'g' format with 7 digits drops trailing zeros and turns to
    // exponent form for very large or small values.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    for (int i = 0; i < 10; ++i) {
        const LumexTransducer &t = info.Transducers[size_t(i)];
        // Grid row 0 holds the headers, so transducer 0 stands in row 1 and transducer 9 in row
        // 10. With a null list the label is shown but not kept, as for the number and the
        // "mV/unit" column, which has no header.
        auto add = [&](QList<QLabel *> *list, const QString &text, int column) {
            auto *label = new QLabel(text, Frame1);
            grid->addWidget(label, i + 1, column);
            if (list != nullptr)
                list->append(label);
        };
        add(nullptr, QString::number(i), 0);
        add(&lblName, t.Name, 1);
        // Type and unit are both looked up from the same number, t.Unit.
        add(&lblType, GetType(t.Unit), 2);
        add(&lblUnit, GetUnit(t.Unit), 3);
        add(&lblSensitivity, locale.toString(double(t.Sensitivity), 'g', 7), 4);
        add(nullptr, QStringLiteral("mV/unit"), 5);
    }
    grid->setColumnStretch(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Frame1);
    // A fixed tool window with an inner size of 6555 x 6120 twips, centred
    // on its owner by its frame.
    setFixedSize(437, 408);
    CentreOuter(this, parent);
}
