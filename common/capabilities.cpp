/*
 * Keeps one process-wide table from interface type and integer key to an untyped pointer, which
 * the header's templates fill and cast back to the same type; entries are not owned, so erasing or
 * clearing destroys no service.
 */
#include "common/capabilities.h"

#include <unordered_map>

#include <typeindex>
#include <utility>

namespace {

using Slot = std::pair<std::type_index, int>;

struct KeyHash
{
    size_t operator()(const Slot &k) const noexcept { return k.first.hash_code() ^ (size_t(k.second) * 31u); }
};

std::unordered_map<Slot, void *, KeyHash> &Services()
{
    // Built on first use, so registration works even during another file's static initialisation.
    static std::unordered_map<Slot, void *, KeyHash> services;
    return services;
}

} // namespace

void *capability_detail::FindService(const std::type_info &type, int key)
{
    const auto it = Services().find(Slot(std::type_index(type), key));
    return it == Services().end() ? nullptr : it->second;
}

void capability_detail::SetService(const std::type_info &type, int key, void *service)
{
    const Slot k(std::type_index(type), key);
    if (service == nullptr)
        Services().erase(k);
    else
        Services()[k] = service;
}

void ResetServices()
{
    Services().clear();
}
