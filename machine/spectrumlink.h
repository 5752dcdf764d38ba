#pragma once

#include <QObject>

#include <functional>

// How the machine windows (bearing library, defect-frequency toolbox,
// frequency list) reach the spectrum window that last refreshed its defect
// tree ("LastSpectrumWindow") without depending on the spectrum folder, which
// depends on this one. The spectrum folder installs the provider; the windows
// then call that window's public members by name and ignore failures.

using LastSpectrumWindowProvider = std::function<QObject *()>;

// Installs (or, with an empty function, removes) the provider.
void SetLastSpectrumWindowProvider(LastSpectrumWindowProvider provider);
bool HasLastSpectrumWindowProvider();

// The window the provider names; null when there is none, when it is no
// spectrum window (class "frmSpectru") or when no provider is installed.
QObject *LastSpectrumWindowObject();
