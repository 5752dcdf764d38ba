/*
 * Finds the tools' spectrum window; an installed provider's answer is final, even when it is null.
 */
#include "machine/ui/spectrumwindowlink.h"

#include "common/capabilities.h"
#include "common/ui/windowregistry.h"
#include "machine/spectrumlink.h"

QObject *ToolSpectrumWindow()
{
    if (HasLastSpectrumWindowProvider())
        return LastSpectrumWindowObject();
    const QList<QWidget *> windows = OpenWindowsWith<ToolWindowSource>();
    return windows.isEmpty() ? nullptr : windows.last();
}
