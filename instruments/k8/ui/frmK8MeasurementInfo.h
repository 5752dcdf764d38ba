#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The header of one K8 or K9 measurement file (frmK8MeasurementInfo), shown
// from CurrentFileHeader as the opener's check left it: size, version, date,
// channels or planes, unit and detector, lines, resolution, maximum frequency
// or speed, time signal or file type, and the note, which can be edited and
// written back into the file with a new check value.
//
// An opener checks the file (CheckMeasurementFile, CheckBalancingFile),
// stores the check result in CurrentFileHeader.FileMark, sets Filename and
// FileType, calls RefreshData and shows the one shared window (not modal).
class frmK8MeasurementInfo : public QDialog
{
    Q_OBJECT
public:
    explicit frmK8MeasurementInfo(QWidget *parent = nullptr);

    // The one window the K8 and K9 windows share; created on first use.
    static frmK8MeasurementInfo *Instance();
    // The shared window when it exists (null otherwise).
    static frmK8MeasurementInfo *Existing();
    // Closes and deletes the shared window, when there is one.
    static void UnloadShared();

    void setFileType(quint8 value) { m_fileType = value; }
    quint8 FileType() const { return m_fileType; }
    void setFilename(const QString &value) { m_filename = value; }
    QString Filename() const { return m_filename; }
    bool NoteEditable() const { return m_noteEditable; }

    // Fills the window from CurrentFileHeader: the layout by MeasType (1, 8
    // spectra; 4, 7 envelope; 2, 3 run-up or coast-down; 5 balancing; any
    // other changes nothing), the values for check result 0 and the reason
    // for results 1 to 4 (others change nothing).
    void RefreshData();
    // Writes the note of Text1 into the file while the shown file is sound;
    // disables cmdSave in every case. A failed write is shown as a warning
    // and leaves the file as it was.
    void cmdSave_Click();

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *Label11 = nullptr;
    QLabel *lblError = nullptr;
    QPlainTextEdit *Text1 = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExit = nullptr;

private:
    void ShowValues(int layout);
    void ShowError(int layout, int result);
    QString NoteText() const;
    void SetNote(const QString &text);
    void OnNoteChanged();

    quint8 m_fileType = 0;
    QString m_filename;
    bool m_noteEditable = false;
    QString m_note;      // the note as it is counted and saved
    QString m_shownNote; // and as the box last showed it
};
