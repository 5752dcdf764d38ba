#pragma once

#include <QDialog>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QMenu;
class QAction;
class QPushButton;
class QTreeWidget;

// The template library window: the machine templates of one template file
// with the picture of the chosen one. Three modes, chosen before it loads:
//   library  (ViewAllowed true, BazaDate the library): remove, rename,
//            describe, export and import templates;
//   picker   (ViewAllowed false, BazaDate the library): Copy puts the chosen
//            template onto the hierarchy editor's machine (OnCopy);
//   import   (BazaDate another file): Import copies the selected templates
//            into the library.
class frmTemplate : public QDialog
{
    Q_OBJECT
public:
    explicit frmTemplate(QWidget *parent = nullptr);

    bool ViewAllowed = false;
    QString BazaDate;
    qint32 RetMachID() const { return m_retMachId; }
    QString RetMachName() const { return m_retMachName; }
    bool ImportMode() const { return m_importMode; }
    // The library file (TemplateLibraryPath(); tests may point it elsewhere).
    QString LibraryPath;

    void Form_Load();
    void FillTemplateList();
    void ActivareButoane();
    void UpDatePicture();
    void cmdRemove_Click();
    void cmdRename_Click();
    void cmdDescripition_Click();
    void cmdExport_Click();
    void cmdImport_Click();
    void cmdFinish_Click();
    void cmdCancel_Click();
    // Copies the selected templates into `destination` (an existing or new
    // template file; the export button checks it first).
    void Export2Template(const QString &destination);
    // Copies the selected templates of this (import) window into the library.
    void ImportFromTemplate();
    // The templates listed, in list order, and the picture shown.
    QStringList ListedNames() const;
    QImage Picture() const { return m_picture; }
    // Selects the rows of the given names (tests, the picker's caller).
    void SelectTemplates(const QStringList &names);

    // ---- what the window asks and shows; tests replace them
    std::function<bool(const QString &text)> AskYesNo;
    std::function<void(const QString &text)> ShowMessage;
    // An information box (what an export or import copied).
    std::function<void(const QString &text)> ShowInformation;
    std::function<QString(const QString &title, bool save)> AskTemplateFile;
    struct EditAnswer
    {
        bool Accepted = false;
        QString Name, Note;
        QByteArray Picture;
    };
    std::function<EditAnswer(const QString &name, const QString &note, const QByteArray &picture)> EditTemplate;
    // Shows the import window for `path` modal (default: a second frmTemplate).
    std::function<void(const QString &path)> ShowImportWindow;
    // Picker mode: what Copy does with the chosen template.
    std::function<void(qint32 templateKey, const QString &name)> OnCopy;
    // The open measurement database, refused as an export target.
    QString OpenDatabasePath;

    QTreeWidget *lvListView;
    QLabel *Image1;
    QPushButton *cmdCancel, *cmdFinish, *cmdRemove, *cmdRename, *cmdDescripition, *cmdExport, *cmdImport;
    QMenu *mnuListView;
    QAction *mnuRemove, *mnuRename, *mnuDescription;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Esc and every other close but Copy/Import: no template chosen.
    void reject() override;

private:
    QList<qint32> selectedKeys() const;
    // The selected templates of this window's file copied into `destination`.
    void copySelectedTo(const QString &destination);
    qint32 currentKey() const;
    bool m_loaded = false;
    bool m_finished = false;
    bool m_importMode = false;
    bool m_sortAscending = false;
    qint32 m_retMachId = 0;
    QString m_retMachName;
    QImage m_picture;
    QString m_lastFile;
};

// Registers "ShowTemplateLibrary": the library window, modal over the main window.
void RegisterTemplateLibraryCommands();
