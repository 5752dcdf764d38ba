/*
 * Edits the unit name and sensitivity of one Data row in a small modal dialog and registers that
 * dialog as a service other windows can call. The provider builds a new dialog for each request,
 * places it, hands it the row id, runs it and returns whether values were stored. Setting the id
 * fills the boxes from the current database; OK parses the sensitivity text, writes both values
 * and closes. The dialog result only says how it was closed, so success travels separately through
 * the stored flag.
 */
#include "spectrum/ui/frmchangeunit.h"

#include "common/capabilities.h"
#include "common/messages.h"
#include "common/ui/numerictextbox.h"
#include "common/ui/windowregistry.h"
#include "common/ui/warning.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/measurementsettings.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <cmath>

namespace {

// Positions in twips.
int Px(int twips)
{
    // Integer division drops the remainder: 3840 twips give 256 pixels, and 792 give 52, not 52.8.
    return twips / 15;
}

} // namespace

// Labels, boxes and buttons are created with the dialog as parent, so Qt deletes them with it.
frmChangeUnit::frmChangeUnit(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChangeUnit"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    setFont(f);
    setFixedSize(Px(3840), Px(825));
    setWindowTitle(GetMessageText(QStringLiteral("Change unit"), 441));
    auto label = [this](const char *name, const QString &text, int x, int y) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->move(Px(x), Px(y));
        l->adjustSize();
        return l;
    };
    auto box = [this](const char *name, int x, int y) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(Px(x), Px(y), Px(792), Px(288));
        return e;
    };
    auto button = [this](const char *name, const QString &text, int x, int y) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(Px(x), Px(y), Px(732), Px(312));
        return b;
    };
    lblUnit = label("lblUnit", GetMessageText(QStringLiteral("Unit name"), 442) + QLatin1Char(':'), 180, 120);
    txtUnit = box("txtUnit", 1260, 60);
    cmdOk = button("cmdOk", GetMessageText(QStringLiteral("Ok"), 114), 3060, 60);
    lblSensitivity =
        label("lblSensitivity", GetMessageText(QStringLiteral("Sensitivity"), 443) + QLatin1Char(':'), 180, 480);
    txtSensitivity = box("txtSensitivity", 1260, 420);
    lblmV = label("lblmV",
                  GetMessageText(QStringLiteral("mV"), 427) + QLatin1Char('/') + GetMessageText(QStringLiteral("Unit"), 183),
                  2100, 480);
    cmdCancel = button("cmdCancel", GetMessageText(QStringLiteral("Cancel"), 115), 3060, 420);
    // Both boxes select their text when entered; the sensitivity takes only digits and separators.
    NumericTextBoxFilter::Install(txtSensitivity);
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    SelectOnFocusFilter::Install(txtUnit);
}

// The system locale is tried first, then a point-decimal reading with commas turned into points.
// Under a comma locale "2,5" passes the first attempt and "2.5" the second; both give 2.5.
std::optional<float> frmChangeUnit::ReadSensitivity(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    QLocale user = QLocale::system();
    // Without this, a locale that groups with points could take "1.234" as 1234 instead of letting
    // the second attempt read 1.234.
    user.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    double v = user.toDouble(t, &ok);
    if (!ok) {
        QString point = t;
        point.replace(QLatin1Char(','), QLatin1Char('.'));
        v = QLocale::c().toDouble(point, &ok);
    }
    // The bound lies just under the largest float, so the narrowing below cannot overflow to
    // infinity.
    if (!ok || !std::isfinite(v) || std::fabs(v) > 3.4e38)
        return std::nullopt;
    return float(v);
}

// Defaults go in first and stay when there is no connection, the row cannot be read or its
// sensitivity is 0. An id of 0 leaves the boxes untouched.
void frmChangeUnit::setId(qint32 id)
{
    m_id = id;
    if (id == 0)
        return;
    txtUnit->setText(GetMessageText(QStringLiteral("mV"), 427));
    txtSensitivity->setText(QStringLiteral("1"));
    if (!CurrentDatabase.Connection)
        return;
    QString unit;
    float sensitivity = 0;
    if (ReadDataSensitivity(*CurrentDatabase.Connection, id, unit, sensitivity) && sensitivity != 0) {
        txtUnit->setText(unit);
        // Seven significant digits hide float noise, so 0.1 does not show as 0.100000001. Group
        // separators are removed because ReadSensitivity rejects them: "1,234.5" would fail if OK
        // were pressed unchanged.
        txtSensitivity->setText(QLocale::system().toString(double(sensitivity), 'g', 7).remove(
            QLocale::system().groupSeparator()));
    }
}

bool frmChangeUnit::cmdOk_Click()
{
    if (m_id == 0) {
        accept();
        return false;
    }
    const std::optional<float> sensitivity = ReadSensitivity(txtSensitivity->text());
    if (!sensitivity) {
        // An empty text or garbage is not stored.
        txtSensitivity->setFocus();
        txtSensitivity->selectAll();
        QApplication::beep();
        return false;
    }
    // Trimming comes before the cut so that leading blanks do not use up the six characters.
    const QString unit = txtUnit->text().trimmed().left(6);
    const bool saved =
        CurrentDatabase.Connection && SaveDataSensitivity(*CurrentDatabase.Connection, m_id, unit, *sensitivity);
    m_stored = saved;
    if (!saved && CurrentDatabase.Connection) {
        // A record deleted meanwhile takes nothing; a failed write on a row still there is said.
        QString storedUnit;
        float storedSensitivity = 0;
        // Reading the row back tells the two failures apart: only a row that can still be read
        // brings up the warning.
        if (ReadDataSensitivity(*CurrentDatabase.Connection, m_id, storedUnit, storedSensitivity))
            ShowWarning(this, GetMessageText(QStringLiteral("The unit and sensitivity of this measurement could not be stored."), 13450));
    }
    // Reached after a failed write too, so callers must ask Stored() rather than rely on the
    // accepted result.
    accept();
    return saved;
}

namespace {

class ChangeUnitProvider : public UnitChangeDialog
{
public:
    bool ShowChangeUnit(qint32 dataId, QObject *over) override
    {
        QWidget *owner = nullptr;
        if (WindowOpener *opener = TheWindowOpener())
            owner = qobject_cast<QWidget *>(opener->OwnerWindow());
        frmChangeUnit dialog(owner);
        if (const auto *window = qobject_cast<const QWidget *>(over)) {
            // The offset from the window's outer top left corner is 16 pixels right and 83 down.
            const QPoint place = OuterScreenRect(window).topLeft() + QPoint(Px(250), Px(1250));
            PlaceOuter(&dialog, [place](QSize) { return place; });
        }
        // The id must be set before exec(), which blocks until the dialog closes.
        dialog.setId(dataId);
        dialog.exec();
        return dialog.Stored();
    }
};

} // namespace

void ProvideChangeUnitDialog()
{
    // Static, so the address handed to ProvideService stays valid after this function returns.
    static ChangeUnitProvider provider;
    ProvideService<UnitChangeDialog>(&provider);
}
