#pragma once

#include "common/translationtable.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class TranslationModel;

// The translation editor ("Translate Orvanta messages"): a translator fills in
// one language of the message table beside the English texts, renames the six
// languages and searches the messages. Its texts are fixed English. It works on
// a connection of its own to MessageTable().FilePath (through `files`), held
// from Form_Load to the close; an edited message row is written when the grid
// leaves it and at the close, the language names at the close ("-" for an
// empty name). The running program keeps the texts it loaded: closing asks
// whether to close the program now (CloseApplicationChosen), so that the
// opener can run the program's normal shutdown.
class frmTranslateORV : public QDialog
{
    Q_OBJECT
public:
    explicit frmTranslateORV(TranslationTableFiles &files, QWidget *parent = nullptr);
    ~frmTranslateORV() override;

    // Load (the first showing runs it). On a file that cannot be opened it
    // tells why and closes the window, writing nothing.
    void Form_Load();
    bool LoadFailed() const { return m_loadFailed; }

    // The language buttons and name boxes (index 0 is Option1(1)).
    void Option1_Click(int index);
    // Search next (Command1, or Enter in Text2).
    void Command1_Click();
    void cmdFinish_Click();
    // A click on the heading of grid column `column`.
    void DataGrid1_HeadClick(int column);

    // The search column (0 to 7).
    int SearchColumn() const { return m_searchColumn; }
    // The row and the text selected by the last search that found its text
    // in the current cell: row, column, start and length; row -1 when none.
    struct Selection {
        int row = -1;
        int column = 0;
        int start = 0;
        int length = 0;
    };
    Selection SearchSelection() const { return m_selection; }

    // True when the user chose to close the program at the close.
    bool CloseApplicationChosen() const { return m_closeApplication; }

    // The restart question (Yes: true); replaceable (tests). By default a
    // question box with Yes and No.
    std::function<bool(const QString &question)> AskRestart;

    QFrame *Frame2 = nullptr;
    std::array<QRadioButton *, 6> Option1{};
    std::array<QLineEdit *, 6> Text1{};
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QTableView *DataGrid1 = nullptr;
    QFrame *Frame1 = nullptr;
    QLabel *lblSearch = nullptr;
    QLineEdit *Text2 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *cmdFinish = nullptr;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Unload();
    void RefreshSearchFrame();
    void SetSearchColumn(int column);
    void UpdateHeadings();
    void UpdateColumnVisibility();
    void LayOut();
    // Writes the edited row `row`; on a refusal says so (naming the message)
    // and keeps the edit. True when nothing is left to write.
    bool WriteRow(int row);

    TranslationTableFiles &m_files;
    std::unique_ptr<TranslationTableSession> m_session;
    TranslationModel *m_model = nullptr;
    bool m_loaded = false;
    bool m_loadFailed = false;
    bool m_unloaded = false;
    bool m_closeApplication = false;
    int m_searchColumn = 1;
    Selection m_selection;
};
