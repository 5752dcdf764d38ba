#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;

// The tip of the day: one line of the tips file of the user's language
// ("ORVANTA_TIP<language>.txt" in the program folder, written with the
// default tips when missing), another on "Next tip", and the switch that
// shows the window at start-up. When the silent check at start-up found a
// newer service pack, the window shows that notice in dark red instead of
// the first tip. Tips files are read as UTF-8 when they are valid UTF-8,
// otherwise as Windows-1252.
class frmTip : public QDialog
{
    Q_OBJECT

public:
    explicit frmTip(QWidget *owner = nullptr);

    // Reads the tips of `path` and shows a random one; false when the path is
    // empty or names no file.
    bool LoadTips(const QString &path);
    void ShowRandomTip();
    void ShowFirstTip();
    void DisplayCurrentTip();
    // Writes the seven default tips at `path` (single-byte text, CR LF).
    bool CreateTipsFile(const QString &path);

    // The tips file of the current language, in the program folder.
    static QString TipsFileName();

    QStringList Tips() const { return m_tips; }
    qint32 CurrentTip() const { return m_currentTip; }
    qint64 TipsFileLength() const { return m_fileLength; }

    QLabel *lblTipText = nullptr;
    QLabel *lblDidYouKnow = nullptr;
    QPushButton *cmdNextTip = nullptr;
    QPushButton *cmdOK = nullptr;
    QCheckBox *chkLoadTipsAtStartup = nullptr;
    QLabel *Image1 = nullptr;

    void chkLoadTipsAtStartup_Click();

private:
    void Load();

    QStringList m_tips;
    qint32 m_currentTip = 0;
    qint64 m_fileLength = 0;
    QString m_fileName;
};
