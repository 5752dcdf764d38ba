#pragma once

#include <QString>

// What the command-bar logic (captions, states, last-used buttons) needs of the
// command bar, by band name and tool name. A band or tool the bar does not hold is
// skipped without a message: setters do nothing and getters give empty/false.
class CommandBarControl
{
public:
    virtual ~CommandBarControl() = default;

    virtual bool HasBand(const QString &band) const = 0;
    virtual bool HasTool(const QString &band, const QString &tool) const = 0;
    virtual void ShowBand(const QString &band, bool shown) = 0;
    virtual bool IsBandShown(const QString &band) const = 0;

    virtual QString Caption(const QString &band, const QString &tool) const = 0;
    virtual void SetCaption(const QString &band, const QString &tool, const QString &caption) = 0;
    virtual QString ToolTip(const QString &band, const QString &tool) const = 0;
    virtual void SetToolTip(const QString &band, const QString &tool, const QString &toolTip) = 0;
    virtual QString Text(const QString &band, const QString &tool) const = 0;
    virtual void SetText(const QString &band, const QString &tool, const QString &text) = 0;
    virtual bool IsVisible(const QString &band, const QString &tool) const = 0;
    virtual void SetVisible(const QString &band, const QString &tool, bool visible) = 0;
    virtual bool IsEnabled(const QString &band, const QString &tool) const = 0;
    virtual void SetEnabled(const QString &band, const QString &tool, bool enabled) = 0;
    virtual bool IsChecked(const QString &band, const QString &tool) const = 0;
    virtual void SetChecked(const QString &band, const QString &tool, bool checked) = 0;

    // Lays the bar out again after captions or the visibility of bands changed.
    virtual void RecalcLayout() = 0;
};
