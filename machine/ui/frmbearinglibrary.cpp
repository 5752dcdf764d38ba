/*
 * Lets the user browse and edit a bearing library by manufacturer and model, and keeps the chosen
 * model's four frequency factors as the result. Choosing a manufacturer loads its models and ends
 * in chooseModel, where the result is stored, the details are drawn and the choice is passed on.
 * When UpDateListView has tied the dialog to a point, each choice also goes to the spectrum window
 * at once, so Save just asks that window to store and Cancel makes it reload. Edits write to the
 * library first and then read the lists again. m_filling keeps list signals from choosing while
 * code fills or moves the lists.
 */
#include "common/inputfilters.h"
#include "machine/ui/frmbearinglibrary.h"

#include "common/capabilities.h"
#include "common/messages.h"
#include "common/ui/frmEditItem.h"
#include "machine/bearingsketch.h"
#include "machine/machinefrequencies.h"
#include "machine/ui/frmeditbearing.h"
#include "machine/ui/frmsearchbearing.h"
#include "machine/ui/spectrumwindowlink.h"
#include "database/currentdatabase.h"
#include "database/hierarchyrecords.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Stands for "cancelled" in two places: as the name an edit dialog gives back, which usableName
// refuses, and as the result manufacturer until a model is chosen or after Cancel.
const QString kCancel = QStringLiteral("CaNcEl");
constexpr int kNarrowWidth = 483; // 7245 twips at 15 twips a pixel
constexpr int kWideWidth = 652;   // 9780 twips
const QSize kSketchSize(45, 41);  // the drawing area of 675 x 615 twips

QString msg(const char *english, int number)
{
    return GetMessageText(QString::fromLatin1(english), number);
}

QLabel *boldLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLabel *valueBox(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(60);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}
} // namespace

frmBearingLibrary::frmBearingLibrary(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(msg("Bearing Library", 86));

    Label1 = boldLabel(msg("Manufacturer", 174), this);
    Label2 = boldLabel(msg("Bearing type", 209), this);
    Label8 = boldLabel(msg("Bearing(s)", 324), this);
    DBList1 = new QListWidget(this);
    DBList2 = new QListWidget(this);
    Command1 = new QPushButton(msg("New", 208), this);
    Command2 = new QPushButton(msg("Edit", 36), this);
    Command3 = new QPushButton(msg("Delete", 118), this);
    Command4 = new QPushButton(msg("New", 208), this);
    Command5 = new QPushButton(msg("Edit", 36), this);
    Command6 = new QPushButton(msg("Delete", 118), this);
    Command7 = new QPushButton(msg("Save", 180), this);
    Command8 = new QPushButton(msg("Cancel", 115), this);
    Command9 = new QPushButton(msg("Search", 101), this);
    picBear = new QLabel(this);
    picBear->setFixedSize(90, 90);
    picBear->setFrameShape(QFrame::Box);
    Label5 = new QLabel(QStringLiteral("d/D"), this);
    Label6 = new QLabel(QStringLiteral("Z"), this);
    Label7 = new QLabel(QStringLiteral("Angle"), this);
    lblDpeD = new QLabel(this);
    lblZ = new QLabel(this);
    lblAngle = new QLabel(this);
    Option1[0] = new QRadioButton(msg("Rotating inner race", 171), this);
    Option1[1] = new QRadioButton(msg("Rotating outer race", 172), this);
    Option1[0]->setChecked(true);
    Label4[0] = new QLabel(msg("BPFO", 176), this);
    Label4[1] = new QLabel(msg("BPFI", 210), this);
    Label4[2] = new QLabel(msg("BSF", 178), this);
    Label4[3] = new QLabel(msg("FTF", 177), this);
    // A reference to the pointer is needed: a plain copy would leave the Label3 array unset.
    for (QLabel *&box : Label3)
        box = valueBox(this);
    ListView1 = new QTreeWidget(this);
    ListView1->setHeaderHidden(true);
    ListView1->setRootIsDecorated(false);
    ListView1->setColumnCount(3);
    // Columns 1 and 2 carry the maker and the model apart; column 0 shows them joined beside the
    // sketch.
    ListView1->setColumnHidden(1, true);
    ListView1->setColumnHidden(2, true);
    ListView1->setIconSize(kSketchSize);
    // Stays hidden until UpDateListView is given a point; without one the dialog is just the
    // library.
    Label8->hide();
    ListView1->hide();

    auto *left = new QVBoxLayout;
    left->addWidget(Label1);
    left->addWidget(DBList1, 1);
    for (QPushButton *b : {Command1, Command2, Command3})
        left->addWidget(b);
    auto *middle = new QVBoxLayout;
    middle->addWidget(Label2);
    middle->addWidget(DBList2, 1);
    for (QPushButton *b : {Command4, Command5, Command6})
        middle->addWidget(b);

    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::VLine);
    rule->setFrameShadow(QFrame::Sunken);

    auto *geometry = new QGridLayout;
    geometry->addWidget(Label5, 0, 0);
    geometry->addWidget(lblDpeD, 0, 1);
    geometry->addWidget(Label6, 1, 0);
    geometry->addWidget(lblZ, 1, 1);
    geometry->addWidget(Label7, 2, 0);
    geometry->addWidget(lblAngle, 2, 1);
    auto *sketchRow = new QHBoxLayout;
    sketchRow->addWidget(picBear);
    sketchRow->addLayout(geometry, 1);
    auto *factorFrame = new QFrame(this);
    factorFrame->setFrameShape(QFrame::StyledPanel);
    auto *factors = new QGridLayout(factorFrame);
    // Captions and values are numbered differently: the captions run BPFO, BPFI, BSF, FTF, the
    // values BPFO, BPFI, FTF, BSF. That is why caption 3 stands beside value 2 and caption 2
    // beside value 3.
    factors->addWidget(Label4[0], 0, 0);
    factors->addWidget(Label3[0], 0, 1);
    factors->addWidget(Label4[3], 0, 2);
    factors->addWidget(Label3[2], 0, 3);
    factors->addWidget(Label4[1], 1, 0);
    factors->addWidget(Label3[1], 1, 1);
    factors->addWidget(Label4[2], 1, 2);
    factors->addWidget(Label3[3], 1, 3);
    auto *commands = new QHBoxLayout;
    for (QPushButton *b : {Command9, Command7, Command8})
        commands->addWidget(b);
    auto *details = new QVBoxLayout;
    details->addLayout(sketchRow);
    details->addWidget(Option1[0]);
    details->addWidget(Option1[1]);
    details->addWidget(factorFrame);
    details->addStretch();
    details->addLayout(commands);
    auto *far = new QVBoxLayout;
    far->addWidget(Label8);
    far->addWidget(ListView1, 1);

    auto *all = new QHBoxLayout(this);
    all->addLayout(left, 1);
    all->addLayout(middle, 1);
    all->addWidget(rule);
    all->addLayout(details, 2);
    all->addLayout(far);
    resize(kNarrowWidth, 330);

    // Filling a list can move its current row too. m_filling drops those signals, and row -1, sent
    // when the list is emptied, is no choice.
    connect(DBList1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_filling && row >= 0)
            chooseManufacturer(row);
    });
    connect(DBList2, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_filling && row >= 0)
            chooseModel(row);
    });
    // A click on the row already chosen changes no row, and chooses it again.
    for (QListWidget *list : {DBList1, DBList2})
        list->viewport()->installEventFilter(this);
    // Only a click on the row that was current before the press counts here. With row 2 current, a
    // click on row 5 is handled by currentRowChanged, and here 5 differs from the 2 noted at the
    // press. A second click on 5 matches and chooses it again.
    connect(DBList1, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const int row = DBList1->row(item);
        if (!m_filling && row >= 0 && row == m_rowAtPress[0])
            chooseManufacturer(row);
    });
    connect(DBList2, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const int row = DBList2->row(item);
        if (!m_filling && row >= 0 && row == m_rowAtPress[1])
            chooseModel(row);
    });
    // FTF and BSF are shown for the race that rotates, so a switch draws the model again. clicked
    // comes from the user alone; TipRotire, which sets the button by code, calls chooseModel
    // itself.
    connect(Option1[0], &QRadioButton::clicked, this, [this] { chooseModel(DBList2->currentRow()); });
    connect(Option1[1], &QRadioButton::clicked, this, [this] { chooseModel(DBList2->currentRow()); });
    // A row of the point's bearings chosen by the pointer or the arrow keys
    // brings its bearing into the lists; a click on the row already chosen
    // chooses it again.
    connect(ListView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item != nullptr)
            ChooseBearingRow(ListView1->indexOfTopLevelItem(item) + 1);
    });
    ListView1->viewport()->installEventFilter(this);
    connect(ListView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        const int row = ListView1->indexOfTopLevelItem(item) + 1;
        if (row >= 1 && row == m_bearingRowAtPress)
            ChooseBearingRow(row);
    });
    connect(Command1, &QPushButton::clicked, this, &frmBearingLibrary::NewManufacturer);
    connect(Command2, &QPushButton::clicked, this, &frmBearingLibrary::RenameManufacturer);
    connect(Command3, &QPushButton::clicked, this, &frmBearingLibrary::DeleteManufacturer);
    connect(Command4, &QPushButton::clicked, this, &frmBearingLibrary::NewModel);
    connect(Command5, &QPushButton::clicked, this, &frmBearingLibrary::EditModel);
    connect(Command6, &QPushButton::clicked, this, &frmBearingLibrary::DeleteModel);
    connect(Command7, &QPushButton::clicked, this, &frmBearingLibrary::SaveChoice);
    connect(Command8, &QPushButton::clicked, this, &frmBearingLibrary::CancelChoice);
    connect(Command9, &QPushButton::clicked, this, &frmBearingLibrary::SearchModels);

    AskName = [this](const QString &capName, const QString &editString) {
        return frmEditItem::Ask(this, editString, capName);
    };
    EditBearing = [this](const BearingFactors &f, const QString &capName, const QString &editString) {
        frmEditBearing editor(this);
        editor.EditBPFI(f.BPFI);
        editor.EditBPFO(f.BPFO);
        editor.EditFTF(f.FTF);
        editor.EditBSF(f.BSF);
        editor.CapName(capName);
        editor.EditString(editString);
        editor.exec();
        EditedBearing out;
        out.Name = editor.RetValueName();
        // The struct is filled by position: BPFO, BPFI, FTF, BSF. All four are plain numbers, so a
        // swapped pair would compile and store wrong factors.
        out.Factors = {editor.RetValueBPFO(), editor.RetValueBPFI(), editor.RetValueFTF(), editor.RetValueBSF()};
        return out;
    };
    OpenSearch = [this](const QString &tip) {
        frmSearchBearing search(this);
        // The manufacturer has to come first, because Model searches just the models loaded for
        // the chosen manufacturer.
        search.GoToTarget = [this](const QString &manufacturer, const QString &model) {
            Manufacturer(manufacturer);
            Model(model);
        };
        if (!tip.isEmpty())
            search.TipRulment(tip);
        search.exec();
    };
    AskYesNo = [this](const QString &text, const QString &title) {
        QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No, this);
        return box.exec() == QMessageBox::Yes;
    };
    ShowCritical = [this](const QString &text, const QString &title) {
        QMessageBox::critical(this, title, text);
    };

    // Loading.
    m_resultManufacturer = kCancel;
    // Comes after the callbacks are assigned, since a failed read in fillManufacturers reports
    // through ShowCritical. A file that does not open is just noted: the message waits for
    // showEvent, when there is a window to show it over.
    switch (m_library.Open()) {
    case BearingLibraryOpen::Opened:
        break;
    case BearingLibraryOpen::Missing:
    case BearingLibraryOpen::WrongFormat:
        m_missingFile = true;
        Command7->setEnabled(false);
        return;
    }
    fillManufacturers();
    if (!m_manufacturers.isEmpty())
        chooseManufacturer(0);
    else
        chooseModel(-1);
}

frmBearingLibrary::~frmBearingLibrary() = default;

// Rows of DBList1 and entries of m_manufacturers share their index, so both are filled from the
// same list. A failed read leaves both empty, and the warning comes after m_filling is reset.
void frmBearingLibrary::fillManufacturers()
{
    m_filling = true;
    const auto manufacturers = m_library.ListManufacturers();
    m_manufacturers = manufacturers.ValueOr({});
    DBList1->clear();
    for (const ManufacturerRecord &m : m_manufacturers)
        DBList1->addItem(m.MANUFACTUR);
    m_filling = false;
    if (!manufacturers)
        showWarning(DbErrorText(manufacturers.Error()));
}

// Has three cases. A valid row loads that manufacturer's models; an empty library clears
// everything; a row out of range, such as -1, keeps the manufacturer and its models. All three go
// on to the first model, or to none if there is none.
void frmBearingLibrary::chooseManufacturer(int row)
{
    if (!m_manufacturers.isEmpty() && row >= 0 && row < m_manufacturers.size()) {
        m_manufacturer = m_manufacturers.at(row);
        m_filling = true;
        DBList1->setCurrentRow(row);
        const auto models = m_library.ListBearingModels(m_manufacturer.MANUFACTUR);
        m_models = models.ValueOr({});
        DBList2->clear();
        for (const BearingLibraryRecord &r : m_models)
            DBList2->addItem(r.MODEL);
        m_filling = false;
        if (!models)
            showWarning(DbErrorText(models.Error()));
    } else if (m_manufacturers.isEmpty()) {
        m_manufacturer = ManufacturerRecord();
        m_models.clear();
        DBList2->clear();
    }
    // Chooses the first model in place of the old one, so a caller that wants another must call
    // Model or chooseModel afterwards.
    chooseModel(m_models.isEmpty() ? -1 : 0);
}

// The one place where a choice becomes the result. It is also called with the current row to
// redraw after a cancelled or failed edit. A row out of range means the first model, so -1 from a
// list without a current row works.
void frmBearingLibrary::chooseModel(int row)
{
    if (!m_models.isEmpty()) {
        if (row < 0 || row >= m_models.size())
            row = 0;
        m_model = m_models.at(row);
        m_filling = true;
        DBList2->setCurrentRow(row);
        m_filling = false;
        m_resultManufacturer = m_model.MANUFACTUR;
        m_resultModel = m_model.MODEL;
        // The library's stored factors go into the result whichever race rotates; m_resultInner
        // carries that choice separately. The converted FTF and BSF are for display.
        m_result = {m_model.BPFO, m_model.BPFI, m_model.FTF, m_model.BSF};
        m_resultInner = Option1[0]->isChecked();
        showModel();
        Command7->setEnabled(true);
        m_modelChosen = true;
    } else {
        m_model = BearingLibraryRecord();
        Command7->setEnabled(false);
        // Must come before the zeros: it empties the same four boxes, which would otherwise end up
        // blank.
        blankDetails();
        for (QLabel *box : Label3)
            box->setText(QStringLiteral("0"));
    }
    sendChoiceToSpectrum();
}

// Passes the choice to the selected bearing row of the spectrum window. It does nothing without a
// point, before a first model is chosen, without a selected row, or when the window is missing or
// does not take bearing choices. The row is counted from 1 and the factors are passed as float.
void frmBearingLibrary::sendChoiceToSpectrum()
{
    if (m_pointLink < 1 || !m_modelChosen)
        return;
    const int row = SelectedBearingRow();
    BearingChoiceLink *spectrum = As<BearingChoiceLink>(ToolSpectrumWindow());
    if (spectrum == nullptr || row < 1)
        return;
    spectrum->SetNewBearingValues(qint16(row), m_resultManufacturer, m_resultModel, float(m_result.BPFO),
                                  float(m_result.BPFI), float(m_result.FTF), float(m_result.BSF), m_resultInner);
}

int frmBearingLibrary::SelectedBearingRow() const
{
    QTreeWidgetItem *item = ListView1->currentItem();
    return item ? ListView1->indexOfTopLevelItem(item) + 1 : 0;
}

// Brings the bearing of a row, counted from 1, into the two lists. Row 1 is entry 0 of
// m_pointBearings; 0 or a row past the end is ignored.
void frmBearingLibrary::ChooseBearingRow(int row)
{
    if (row < 1 || row > m_pointBearings.size())
        return;
    {
        // Moving the current row would otherwise send currentItemChanged, whose handler calls this
        // method again.
        const QSignalBlocker block(ListView1);
        ListView1->setCurrentItem(ListView1->topLevelItem(row - 1));
    }
    Manufacturer(m_pointBearings.at(row - 1).first);
    Model(m_pointBearings.at(row - 1).second);
}

// Ties the dialog to a point and lists its bearings. m_pointLink is set even for an id below 1,
// which unties it: sendChoiceToSpectrum, SaveChoice and CancelChoice test it before they address
// the spectrum window.
void frmBearingLibrary::UpDateListView(qint32 pointId)
{
    m_pointLink = pointId;
    if (pointId < 1)
        return;
    resize(kWideWidth, height());
    Label8->show();
    ListView1->show();
    PointBearings bearings;
    ReadPointBearings(*CurrentDatabase.Connection, pointId, bearings);
    // Read before the list is cleared, while there is still a current row. Without one it is 1,
    // the first bearing. If the list got shorter, say from 4 rows to 3 with row 4 remembered,
    // ChooseBearingRow ignores it.
    const int remembered = std::max(SelectedBearingRow(), 1);
    m_pointBearings.clear();
    {
        const QSignalBlocker block(ListView1);
        ListView1->clear();
        for (const PointBearingRecord &b : bearings) {
            // Trimmed because Manufacturer and Model compare names exactly; trailing blanks in a
            // stored name would keep it from being found.
            const QString maker = b.BearProducer.trimmed();
            const QString model = b.BearType.trimmed();
            m_pointBearings.append({maker, model});
            auto *item = new QTreeWidgetItem(ListView1);
            item->setText(0, maker + QLatin1Char(' ') + b.BearType);
            item->setText(1, maker);
            item->setText(2, model);
            item->setIcon(0, QIcon(QPixmap::fromImage(BearingSketchImage(kSketchSize, b.BallPitchRatio,
                                                                             b.NosOfBalls))));
        }
    }
    ChooseBearingRow(remembered);
}

// Also used halfway through showModel, so it has to clear every field that method writes.
void frmBearingLibrary::blankDetails()
{
    picBear->clear();
    for (QLabel *l : {lblZ, lblDpeD, lblAngle, Label3[0], Label3[1], Label3[2], Label3[3]})
        l->clear();
}

// Shows the geometry worked out from the four factors, since the ball count, ratio and angle come
// from DeriveBearingGeometry and not from the record. Factors that give no geometry leave the
// details blank.
void frmBearingLibrary::showModel()
{
    const BearingFactors f{m_model.BPFO, m_model.BPFI, m_model.FTF, m_model.BSF};
    const auto g = DeriveBearingGeometry(f);
    if (!g) {
        blankDetails();
        return;
    }
    lblZ->setText(PlainNumberText(g->RollingElements));
    lblDpeD->setText(FormatFixed(g->BallPitchRatio, 4));
    lblAngle->setText(FormatFixed(ArcCosDegrees(g->CosContactAngle), 4) + QStringLiteral(" \u00BA"));
    picBear->setPixmap(
        QPixmap::fromImage(BearingSketchImage(picBear->size(), float(g->BallPitchRatio), g->RollingElements)));
    Label3[0]->setText(FormatFixed(f.BPFO, 4));
    Label3[1]->setText(FormatFixed(f.BPFI, 4));
    // Both start as the stored factors and are replaced just when the outer race rotates; BPFO and
    // BPFI are shown as stored in either case.
    double ftf = f.FTF, bsf = f.BSF;
    if (Option1[1]->isChecked())
        RunningCageSpinFactors(*g, false, ftf, bsf);
    // A value that is infinite or not a number would be printed as text, so everything is blanked,
    // including the fields already written above.
    if (!std::isfinite(ftf) || !std::isfinite(bsf)) {
        blankDetails();
        return;
    }
    Label3[2]->setText(FormatFixed(ftf, 4));
    Label3[3]->setText(FormatFixed(bsf, 4));
}

// The comparison is exact, letter case included. An unknown name changes nothing, so the former
// manufacturer and model stay chosen.
void frmBearingLibrary::Manufacturer(const QString &name)
{
    for (int i = 0; i < m_manufacturers.size(); ++i) {
        if (m_manufacturers.at(i).MANUFACTUR == name) {
            chooseManufacturer(i);
            return;
        }
    }
}

void frmBearingLibrary::Model(const QString &name)
{
    for (int i = 0; i < m_models.size(); ++i) {
        if (m_models.at(i).MODEL == name) {
            chooseModel(i);
            return;
        }
    }
}

// setChecked sends no clicked signal, so the model is chosen again here; otherwise m_resultInner
// and the shown FTF and BSF would keep the former race.
void frmBearingLibrary::TipRotire(bool innerRaceRotates)
{
    Option1[innerRaceRotates ? 0 : 1]->setChecked(true);
    chooseModel(DBList2->currentRow());
}

// Reads the list again after a write and looks the name up, because a new or renamed entry may
// stand in another row than before. The first row is taken if the name is not found.
void frmBearingLibrary::selectManufacturerNamed(const QString &name)
{
    fillManufacturers();
    for (int i = 0; i < m_manufacturers.size(); ++i) {
        if (m_manufacturers.at(i).MANUFACTUR == name) {
            chooseManufacturer(i);
            return;
        }
    }
    chooseManufacturer(0);
}

void frmBearingLibrary::selectModelNamed(const QString &name)
{
    const int at = DBList1->currentRow();
    // Reads the models again and settles on the first one; Model then moves on to the stored name.
    // If that is not listed, the first model stays chosen.
    chooseManufacturer(at);
    Model(name);
}

void frmBearingLibrary::showWarning(const QString &text)
{
    ShowCritical(text, msg("Warning", 181) + QLatin1Char('!'));
}

void frmBearingLibrary::refusedReadOnly()
{
    showWarning(msg("Delete this bearing", 213) + QLatin1Char('?'));
}

namespace {
// The name is trimmed for the test alone: "   " is refused, while " X" passes with its blank.
bool usableName(const QString &name)
{
    return name != kCancel && !name.trimmed().isEmpty();
}
} // namespace

// Runs `write` for a name the user typed (nothing for a cancelled or blank one) and shows the result.
void frmBearingLibrary::storeManufacturerName(const QString &name, const std::function<BearingLibraryWrite()> &write)
{
    if (usableName(name)) {
        if (write() == BearingLibraryWrite::Done) {
            selectManufacturerNamed(name);
            return;
        }
        showWarning(m_library.LastError());
    }
    // Reached after a cancelled or blank name and after a failed write: the lists are still the
    // old ones, so the current model is simply drawn and sent again.
    chooseModel(DBList2->currentRow());
}

void frmBearingLibrary::storeModel(const EditedBearing &edited, const std::function<BearingLibraryWrite()> &write)
{
    if (usableName(edited.Name)) {
        const BearingLibraryWrite w = write();
        if (w == BearingLibraryWrite::Done) {
            selectModelNamed(edited.Name);
            return;
        }
        // Refused factors are explained by checking the typed values again; for other failures the
        // library's own last error is shown.
        showWarning(w == BearingLibraryWrite::InvalidFactors ? CheckBearingFactors(edited.Factors)
                                                             : m_library.LastError());
    }
    chooseModel(DBList2->currentRow());
}

void frmBearingLibrary::NewManufacturer()
{
    const QString name = AskName(msg("New manufacturer", 212), QString());
    // The lambda captures by reference, which holds because storeManufacturerName runs it before
    // it returns and does not keep it.
    storeManufacturerName(name, [&] { return m_library.AddManufacturer(name); });
}

void frmBearingLibrary::RenameManufacturer()
{
    if (m_manufacturers.isEmpty())
        return;
    if (m_manufacturer.ReadOnly) {
        refusedReadOnly();
        return;
    }
    const QString name = AskName(QString(), m_manufacturer.MANUFACTUR);
    storeManufacturerName(name, [&] { return m_library.RenameManufacturer(m_manufacturer, name); });
}

void frmBearingLibrary::DeleteManufacturer()
{
    if (m_manufacturers.isEmpty())
        return;
    if (m_manufacturer.ReadOnly) {
        refusedReadOnly();
        return;
    }
    // A manufacturer must have no models left before it can go. m_models belongs to the chosen
    // manufacturer, so it answers this without another read.
    if (!m_models.isEmpty()) {
        showWarning(msg("First you must delete bearing definition", 214) + QStringLiteral("\r\n")
                    + msg("The manufacturer will be not deleted", 215) + QStringLiteral("! "));
    } else if (AskYesNo(msg("Delete this manufacturer", 216) + QLatin1Char('?'),
                        msg("Delete item", 134) + QStringLiteral("..."))) {
        if (m_library.DeleteManufacturer(m_manufacturer) == BearingLibraryWrite::Done) {
            fillManufacturers();
            chooseManufacturer(0);
            if (m_manufacturers.isEmpty())
                chooseModel(-1);
            return;
        }
        showWarning(m_library.LastError());
    }
    chooseModel(DBList2->currentRow());
}

void frmBearingLibrary::NewModel()
{
    // A model is stored under the chosen manufacturer, so there has to be one.
    if (m_manufacturers.isEmpty())
        return;
    const EditedBearing e = EditBearing(BearingFactors(), msg("New bearing", 217), QString());
    storeModel(e, [&] {
        return m_library.AddBearingModel(m_manufacturer, e.Name, e.Factors.BPFO, e.Factors.BPFI, e.Factors.FTF,
                                         e.Factors.BSF);
    });
}

void frmBearingLibrary::EditModel()
{
    if (m_models.isEmpty())
        return;
    // A copy, because m_model follows each choice: the write must name the record the editor was
    // opened with.
    const BearingLibraryRecord model = m_model;
    const EditedBearing e = EditBearing({model.BPFO, model.BPFI, model.FTF, model.BSF},
                                        msg("Edit bearing", 218) + QLatin1Char(':'), model.MODEL);
    // Tested before the read-only check, so that a read-only bearing can be opened, looked at and
    // cancelled without a refusal. The refusal comes when the editor returns any other name.
    if (e.Name == kCancel) {
        chooseModel(DBList2->currentRow());
        return;
    }
    if (model.Readonly) {
        refusedReadOnly();
        return;
    }
    storeModel(e, [&] {
        return m_library.EditBearingModel(model, m_manufacturer, e.Name, e.Factors.BPFO, e.Factors.BPFI,
                                          e.Factors.FTF, e.Factors.BSF);
    });
}

void frmBearingLibrary::DeleteModel()
{
    if (m_models.isEmpty())
        return;
    if (m_model.Readonly) {
        refusedReadOnly();
        return;
    }
    if (AskYesNo(msg("Delete this bearing", 213) + QLatin1Char('?'), msg("Delete item", 134) + QStringLiteral("..."))) {
        if (m_library.DeleteBearingModel(m_model) == BearingLibraryWrite::Done) {
            // Reads the manufacturer's models again and chooses the first, or clears the details
            // when that was the last one.
            chooseManufacturer(DBList1->currentRow());
            return;
        }
        showWarning(m_library.LastError());
    }
    chooseModel(DBList2->currentRow());
}

void frmBearingLibrary::SearchModels()
{
    // The chosen model's name starts the search; with no models the empty text makes OpenSearch
    // leave the search window as it is.
    OpenSearch(m_models.isEmpty() ? QString() : m_model.MODEL);
}

// The values themselves were sent by sendChoiceToSpectrum with each choice, so this just asks the
// window to store them. Without a point nothing is written here and the caller reads the result.
void frmBearingLibrary::SaveChoice()
{
    if (m_pointLink > 0) {
        if (BearingChoiceLink *spectrum = As<BearingChoiceLink>(ToolSpectrumWindow()))
            spectrum->SaveBearings();
    }
    done(QDialog::Accepted);
}

void frmBearingLibrary::CancelChoice()
{
    if (m_pointLink > 0) {
        // The spectrum window reads its bearings again: the choice is dropped.
        if (Refreshable *spectrum = As<Refreshable>(ToolSpectrumWindow()))
            spectrum->RefreshFromDatabase();
    }
    m_resultManufacturer = kCancel;
    done(QDialog::Rejected);
}

bool frmBearingLibrary::eventFilter(QObject *watched, QEvent *event)
{
    // The filter runs before the list handles the press, so the row noted is still the old one.
    // The itemClicked handlers compare it with the clicked row. The event goes on to the list as
    // usual.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == DBList1->viewport())
            m_rowAtPress[0] = DBList1->currentRow();
        else if (watched == DBList2->viewport())
            m_rowAtPress[1] = DBList2->currentRow();
        else if (watched == ListView1->viewport())
            m_bearingRowAtPress = SelectedBearingRow();
    }
    return QDialog::eventFilter(watched, event);
}

void frmBearingLibrary::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_missingFile)
        return;
    // The file is missing or is no bearing library: say so once, then close.
    QTimer::singleShot(0, this, [this] {
        const QString path = BearingLibrary::DefaultPath();
        if (QFileInfo::exists(path))
            ShowCritical(msg("The file 'Bearing.dat' is not a bearing library.", 14120), msg("Bearing Library", 86));
        else
            ShowCritical(msg("Bearing database file 'Bearing.dat' missing!", 211), msg("Bearing Library", 86));
        done(QDialog::Rejected);
    });
}

void frmBearingLibrary::closeEvent(QCloseEvent *event)
{
    picBear->clear();
    QDialog::closeEvent(event);
}
