#pragma once

#include <QStatusBar>

class QLabel;

// The status bar of the card and measurement-file windows: its panel shows
// the selected folder's text beside its picture, 3 an open folder (a folder
// is selected) or 4 a question mark in a speech bubble (none is), as
// FolderStatusIcon (common/programicons.h) draws them.
class FolderStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit FolderStatusBar(QWidget *parent);

    // Shows `text` beside picture `picture` (3 or 4).
    void Show(const QString &text, int picture);
    int Picture() const { return m_picture; }

    QLabel *PictureLabel = nullptr;
    QLabel *TextLabel = nullptr;

private:
    int m_picture = 0;
};
