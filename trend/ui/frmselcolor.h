#pragma once

#include "common/capabilities.h"
#include "trend/colourtables.h"

#include <QDialog>

class QListWidget;
class QPushButton;

// The colour dialogs of the plot windows: a list of the colour entries of one
// window kind and a palette of 56 cells. A cell click gives the selected entry
// that colour in every open window of the kind at once; "Save" stores the
// colours of the window opened first; "Set default" puts the built-in colours
// on every open window without storing them. Each dialog exists once, modeless.
class ColourSettingDialog : public QDialog
{
    Q_OBJECT
public:
    ColourSettingDialog(ColourDialogKind kind, QWidget *parent = nullptr);

    ColourDialogKind Kind() const { return m_kind; }
    int SelectedEntry() const;
    void SelectEntry(int entry);
    // The cell the selection frame marks.
    int FramedCell() const { return m_frame; }
    bool SaveEnabled() const;
    void ClickCell(int cell);
    void cmdSave_Click();
    void cmdSetDefault_Click();
    // The selected entry's colour in the window opened first (0 when none).
    quint32 ReferenceColour() const;
    // Where cell `cell` (0 to 55) lies in the dialog, in pixels.
    QRect CellRect(int cell) const;
    // The caption drawn above the row of system colours (not translated).
    QString SystemColoursCaption() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void SelectColor(quint32 colour);
    QList<QWidget *> Windows() const;

    ColourDialogKind m_kind;
    QListWidget *m_list = nullptr;
    QPushButton *m_save = nullptr;
    int m_frame = 0;
    QPoint m_paletteOrigin;
};

// The four dialogs by their names.
class frmSelColor : public ColourSettingDialog, public ServingWindow
{
    Q_OBJECT
public:
    explicit frmSelColor(QWidget *parent = nullptr) : ColourSettingDialog(ColourDialogKind::Spectrum, parent) {}
    ServingWindowKind ServedAs() const override { return ServingWindowKind::SpectrumColours; }
};
class frmSelColorTrend : public ColourSettingDialog
{
    Q_OBJECT
public:
    explicit frmSelColorTrend(QWidget *parent = nullptr) : ColourSettingDialog(ColourDialogKind::Trend, parent) {}
};
class frmSelColorMETrend : public ColourSettingDialog
{
    Q_OBJECT
public:
    explicit frmSelColorMETrend(QWidget *parent = nullptr)
        : ColourSettingDialog(ColourDialogKind::ManualEntryTrend, parent)
    {
    }
};
class frmSelColorBANDTrend : public ColourSettingDialog
{
    Q_OBJECT
public:
    explicit frmSelColorBANDTrend(QWidget *parent = nullptr)
        : ColourSettingDialog(ColourDialogKind::BandTrend, parent)
    {
    }
};

class frmSetColorRunOut : public ColourSettingDialog
{
    Q_OBJECT
public:
    explicit frmSetColorRunOut(QWidget *parent = nullptr) : ColourSettingDialog(ColourDialogKind::RunOut, parent) {}
};

// Shows the single dialog of a kind (created on first use, owned by the main
// window), or brings it to the front.
ColourSettingDialog *ShowColourDialog(ColourDialogKind kind);
// The open dialog of a kind, null when none.
ColourSettingDialog *OpenColourDialog(ColourDialogKind kind);
void CloseColourDialog(ColourDialogKind kind);

// A colour of a spectrum, trend or frequency-response window, by the key of its colour table
// (0 and no change for a key or window the tables do not hold).
quint32 WindowColour(QWidget *window, const char *property);
void SetWindowColour(QWidget *window, const char *property, quint32 colour);
