#include "machine/spectrumlink.h"

namespace {
LastSpectrumWindowProvider &provider()
{
    static LastSpectrumWindowProvider p;
    return p;
}
} // namespace

void SetLastSpectrumWindowProvider(LastSpectrumWindowProvider p)
{
    provider() = std::move(p);
}

bool HasLastSpectrumWindowProvider()
{
    return static_cast<bool>(provider());
}

QObject *LastSpectrumWindowObject()
{
    if (!provider())
        return nullptr;
    QObject *w = provider()();
    if (w == nullptr || !w->inherits("frmSpectru"))
        return nullptr;
    return w;
}
