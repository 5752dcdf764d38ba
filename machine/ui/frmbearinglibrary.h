#pragma once

#include "machine/bearinggeometry.h"
#include "database/bearinglibrary.h"

#include <QDialog>

#include <functional>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// The bearing library window: pick a manufacturer and one of its bearing
// models, see its factors with the geometry derived from them and a sketch, and
// add, rename and delete manufacturers and add, edit and delete models.
//
// Openers: set Manufacturer, Model and TipRotire, show it modally, then read
// Manufacturer ("CaNcEl" when nothing was chosen or after Cancel) and, when it
// is not "CaNcEl", Model, BPFO, BPFI, FTF, BSF and TipRotire.
class frmBearingLibrary : public QDialog
{
    Q_OBJECT
public:
    explicit frmBearingLibrary(QWidget *parent = nullptr);
    ~frmBearingLibrary() override;

    // Chooses the manufacturer, or the model of the chosen manufacturer, of that
    // name exactly as a click would; a name that is not listed changes nothing.
    void Manufacturer(const QString &name);
    QString Manufacturer() const { return m_resultManufacturer; }
    void Model(const QString &name);
    QString Model() const { return m_resultModel; }
    // True: "Rotating inner race"; choosing the option runs the model choice again.
    void TipRotire(bool innerRaceRotates);
    bool TipRotire() const { return m_resultInner; }
    double BPFO() const { return m_result.BPFO; }
    double BPFI() const { return m_result.BPFI; }
    double FTF() const { return m_result.FTF; }
    double BSF() const { return m_result.BSF; }

    // Links the window to a measuring point: widens it to list the point's four
    // bearings (from the current database), selects the row selected before
    // (1 at first) and chooses its maker and model. A key below 1 does nothing
    // more than record it: the window stays narrow and calls no spectrum window.
    // While linked, every model choice is sent to the spectrum window
    // (SetNewBearingValues with the selected row), Save calls its SaveBearings
    // and Cancel its RefreshAgain.
    void UpDateListView(qint32 pointId);
    qint32 PointLink() const { return m_pointLink; }
    // The row selected in ListView1, 1..4; 0 for none.
    int SelectedBearingRow() const;
    // Clicking a row of ListView1: chooses its maker and model.
    void ChooseBearingRow(int row);

    // Set at load when "Bearing.dat" is missing or is no bearing library; the
    // window then closes itself when it is shown.
    bool MissingFile() const { return m_missingFile; }

    // The current rows (as chosen in DBList1 and DBList2).
    ManufacturerRecord CurrentManufacturer() const { return m_manufacturer; }
    BearingLibraryRecord CurrentModel() const { return m_model; }

    // The dialogs this window opens; each may be replaced (tests, other openers).
    // Name dialog: caption name and edit string in, the typed text or "CaNcEl" out.
    std::function<QString(const QString &capName, const QString &editString)> AskName;
    // Bearing editor: factors, caption name and edit string in; the returned name
    // ("CaNcEl" when cancelled) and factors out.
    struct EditedBearing
    {
        QString Name;
        BearingFactors Factors;
    };
    std::function<EditedBearing(const BearingFactors &factors, const QString &capName, const QString &editString)>
        EditBearing;
    // Bearing search, given the designation to start from (may be empty).
    std::function<void(const QString &tipRulment)> OpenSearch;
    // A question with Yes and No: true for Yes.
    std::function<bool(const QString &text, const QString &title)> AskYesNo;
    // A refusal or error with an OK button.
    std::function<void(const QString &text, const QString &title)> ShowCritical;

    // The commands, as their buttons run them.
    void NewManufacturer();    // Command1
    void RenameManufacturer(); // Command2
    void DeleteManufacturer(); // Command3
    void NewModel();           // Command4
    void EditModel();          // Command5
    void DeleteModel();        // Command6
    void SaveChoice();         // Command7
    void CancelChoice();       // Command8
    void SearchModels();       // Command9

    QLabel *Label1, *Label2, *Label5, *Label6, *Label7, *Label8;
    QListWidget *DBList1, *DBList2;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6, *Command7, *Command8, *Command9;
    QLabel *picBear, *lblDpeD, *lblZ, *lblAngle;
    QRadioButton *Option1[2];
    QLabel *Label4[4];
    QLabel *Label3[4];
    QTreeWidget *ListView1;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillManufacturers();
    void chooseManufacturer(int row);
    void chooseModel(int row);
    void showModel();
    void blankDetails();
    void showWarning(const QString &text);
    void refusedReadOnly();
    void selectManufacturerNamed(const QString &name);
    void selectModelNamed(const QString &name);
    void sendChoiceToSpectrum();
    void storeManufacturerName(const QString &name, const std::function<BearingLibraryWrite()> &write);
    void storeModel(const EditedBearing &edited, const std::function<BearingLibraryWrite()> &write);

    BearingLibrary m_library;
    bool m_missingFile = false;
    QList<ManufacturerRecord> m_manufacturers;
    QList<BearingLibraryRecord> m_models;
    ManufacturerRecord m_manufacturer;
    BearingLibraryRecord m_model;
    QString m_resultManufacturer;
    QString m_resultModel;
    BearingFactors m_result;
    bool m_resultInner = true;
    bool m_filling = false;
    // The current rows of DBList1 and DBList2 when a mouse button last went
    // down on them: a click on the row already chosen chooses it again.
    int m_rowAtPress[2] = {-1, -1};
    int m_bearingRowAtPress = 0; // the chosen row of ListView1 when the pointer was pressed
    qint32 m_pointLink = 0;
    bool m_modelChosen = false;
    QList<QPair<QString, QString>> m_pointBearings; // trimmed maker and model of rows 1..4
};
