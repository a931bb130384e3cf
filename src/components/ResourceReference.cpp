/*
 * Holds at most one counted reference per object by forwarding takes and releases to the function
 * table in g_Seam. AcquireByPath and AcquireById ask the table first, then pass through Hold,
 * which drops the old reference with Reset; a refused acquire also drops it and leaves the object
 * empty.
 */
#include "components/ResourceReference.h"

#include <utility>

namespace components {

namespace {
ResourceReferenceSeam g_Seam;
}

void SetResourceReferenceSeam(const ResourceReferenceSeam& seam) { g_Seam = seam; }
const ResourceReferenceSeam& GetResourceReferenceSeam() { return g_Seam; }

// The exchange clears the source's flag, so its destructor gives nothing back.
ResourceReference::ResourceReference(ResourceReference&& other) noexcept
    : m_Id(other.m_Id), m_Kind(other.m_Kind), m_Held(std::exchange(other.m_Held, false)) {}

ResourceReference& ResourceReference::operator=(ResourceReference&& other) noexcept {
    if (this != &other) {
        Reset();
        m_Id = other.m_Id;
        m_Kind = other.m_Kind;
        m_Held = std::exchange(other.m_Held, false);
    }
    return *this;
}

void ResourceReference::AcquireByPath(ResourceKind kind, const std::string& path) {
    std::optional<QEL::_GUID> id;
    if (g_Seam.acquireByPath)
        id = g_Seam.acquireByPath(kind, path);
    // The new reference is taken before the old one goes, so a resource that
    // is both never drops to no holder on the way.
    if (id)
        Hold(kind, *id);
    else
        Reset();
}

void ResourceReference::AcquireById(ResourceKind kind, const QEL::_GUID& id) {
    if (g_Seam.acquireById && g_Seam.acquireById(kind, id))
        Hold(kind, id);
    else
        Reset();
}

void ResourceReference::Hold(ResourceKind kind, const QEL::_GUID& id) {
    Reset();
    m_Id = id;
    m_Kind = kind;
    m_Held = true;
}

void ResourceReference::Reset() {
    if (m_Held && g_Seam.release)
        g_Seam.release(m_Kind, m_Id);
    // Cleared even when no release function is installed, so a repeated Reset does nothing; m_Id
    // keeps its last value.
    m_Held = false;
}

} // namespace components
