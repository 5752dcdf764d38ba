#pragma once

#include <QObject>

#include <functional>

// How the machine windows (bearing library, defect-frequency toolbox,
// frequency list) reach the spectrum window that last refreshed its defect
// tree ("LastSpectrumWindow") without depending on the spectrum folder, which
// depends on this one. The spectrum folder installs the provider; the windows
// then use that window's ToolWindowSource and BearingChoiceLink capabilities
// (common/capabilities.h).

using LastSpectrumWindowProvider = std::function<QObject *()>;

// Installs (or, with an empty function, removes) the provider.
void SetLastSpectrumWindowProvider(LastSpectrumWindowProvider provider);
bool HasLastSpectrumWindowProvider();

// The window the provider names; null when there is none, when it offers no
// ToolWindowSource or when no provider is installed.
QObject *LastSpectrumWindowObject();
