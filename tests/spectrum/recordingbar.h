#pragma once

#include "common/commandbarcontrol.h"

#include <QHash>
#include <QString>

#include <optional>

namespace spectrumtest {

// A command bar that remembers what was set; a tool never set reads as unset.
class RecordingBar : public CommandBarControl
{
public:
    struct Tool
    {
        std::optional<bool> visible, enabled, checked;
        std::optional<QString> caption;
    };
    Tool &At(const QString &band, const QString &tool) { return tools[band + QLatin1Char('/') + tool]; }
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
    void SetText(const QString &b, const QString &t, const QString &v) override { texts[b + QLatin1Char('/') + t] = v; }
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

} // namespace spectrumtest
