/*
 * Keeps the one provider function in a function-local static, built on first use, and hands out
 * its window only when that window offers ToolWindowSource.
 */
#include "machine/spectrumlink.h"

#include "common/capabilities.h"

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
    if (!Implements<ToolWindowSource>(w))
        return nullptr;
    return w;
}
