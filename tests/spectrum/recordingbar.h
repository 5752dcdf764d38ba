/*
 * Records what the code under test does to the command bar and the main window, so that a test can
 * inspect it afterwards. Setters store their value under a "band/tool" key, and a test reads it
 * back through Get. The bar's own query methods return fixed answers and do not reflect what was
 * recorded. The opener owns one such bar, hands it out by pointer and lists the bands popped up in
 * the order of the calls.
 */
#pragma once

#include "common/commandbarcontrol.h"
#include "common/windowopener.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace spectrumtest {

// A command bar that remembers what was set; a tool never set reads as unset.
class RecordingBar : public CommandBarControl
{
public:
    // Optionals keep "set to false" apart from "not set", a difference the tests rely on.
    struct Tool
    {
        std::optional<bool> visible, enabled, checked;
        std::optional<QString> caption;
    };
    // Creates the entry on first use, with a key such as "popSpectru/butSGrid". Only the setters
    // go through here, so the size of "tools" is the number of different tools written.
    Tool &At(const QString &band, const QString &tool) { return tools[band + QLatin1Char('/') + tool]; }
    // value() returns a default Tool for an unknown key and inserts nothing, so looking a tool up
    // leaves the record as it was.
    Tool Get(const char *band, const char *tool) const
    {
        return tools.value(QString::fromLatin1(band) + QLatin1Char('/') + QString::fromLatin1(tool));
    }

    bool HasBand(const QString &) const override { return true; }
    bool HasTool(const QString &, const QString &) const override { return true; }
    void ShowBand(const QString &, bool) override {}
    bool IsBandShown(const QString &) const override { return true; }
    QString Caption(const QString &, const QString &) const override { return {}; }
    void SetCaption(const QString &b, const QString &t, const QString &c) override { At(b, t).caption = c; }
    QString ToolTip(const QString &, const QString &) const override { return {}; }
    void SetToolTip(const QString &, const QString &, const QString &) override {}
    QString Text(const QString &, const QString &) const override { return {}; }
    // Kept in its own hash, so setting a text does not add to "tools".
    void SetText(const QString &b, const QString &t, const QString &v) override { texts[b + QLatin1Char('/') + t] = v; }
    // Stays true even after SetVisible(false); a test must read the recorded state through Get.
    bool IsVisible(const QString &, const QString &) const override { return true; }
    void SetVisible(const QString &b, const QString &t, bool v) override { At(b, t).visible = v; }
    bool IsEnabled(const QString &, const QString &) const override { return true; }
    void SetEnabled(const QString &b, const QString &t, bool v) override { At(b, t).enabled = v; }
    bool IsChecked(const QString &, const QString &) const override { return false; }
    void SetChecked(const QString &b, const QString &t, bool v) override { At(b, t).checked = v; }
    void RecalcLayout() override {}

    QHash<QString, Tool> tools;
    QHash<QString, QString> texts;
};

// The main window as a plot window's pop-ups reach it: the window in front,
// the windows shown, its command bar and the bands popped up.
class PopupOpener : public WindowOpener
{
public:
    // Not owned; the test assigns it and keeps the object alive.
    QObject *active = nullptr;
    QObject *ActiveChildWindow() const override { return active; }
    void ShowAsChildWindow(QObject *window) override
    {
        // An object that is not a widget, or a null pointer, is ignored.
        if (auto *w = qobject_cast<QWidget *>(window))
            w->show();
    }
    void RefreshAllForms() override {}
    void CloseAllWindows() override {}
    void UpdateCommandBarState() override {}
    QObject *OwnerWindow() const override { return nullptr; }
    // Points into this opener, so it is valid only as long as the opener lives.
    CommandBarControl *CommandTools() override { return &bar; }
    void PopUpBand(const QString &band) override { popped << band; }

    RecordingBar bar;
    QStringList popped;
};

} // namespace spectrumtest
