#pragma once

#include "components/Guid.h"

#include <cstdint>
#include <optional>
#include <string>

namespace components {

// The kinds of loaded resource a component can hold a reference on.
enum class ResourceKind : std::uint8_t { Model, Material, Texture, Font, Sound, EnvironmentMap };

// How components take and give back references on loaded resources. The
// resource manager installs its functions at start-up; until then (and in
// tests that install nothing) no reference is taken.
struct ResourceReferenceSeam {
    // Loads the resource that the source path names when it is not loaded yet
    // and takes one reference on it; its id, or nothing when the path names
    // no resource.
    std::optional<QEL::_GUID> (*acquireByPath)(ResourceKind kind, const std::string& path) = nullptr;
    // Takes one reference on the loaded resource with this id, loading
    // nothing; false when no such resource is loaded.
    bool (*acquireById)(ResourceKind kind, const QEL::_GUID& id) = nullptr;
    // Gives back one reference; a resource that is no longer loaded is ignored.
    void (*release)(ResourceKind kind, const QEL::_GUID& id) = nullptr;
};

void SetResourceReferenceSeam(const ResourceReferenceSeam& seam);
const ResourceReferenceSeam& GetResourceReferenceSeam();

// One reference on one resource, held by a component. Taking a new one gives
// back the old; destruction gives it back; a move hands it over.
class ResourceReference {
public:
    ResourceReference() = default;
    ~ResourceReference() { Reset(); }
    ResourceReference(const ResourceReference&) = delete;
    ResourceReference& operator=(const ResourceReference&) = delete;
    ResourceReference(ResourceReference&& other) noexcept;
    ResourceReference& operator=(ResourceReference&& other) noexcept;

    // Takes a reference on the resource the path names (loading it when needed).
    void AcquireByPath(ResourceKind kind, const std::string& path);
    // Takes a reference on the loaded resource with this id, if there is one.
    void AcquireById(ResourceKind kind, const QEL::_GUID& id);
    void Reset();

    bool IsHeld() const { return m_Held; }
    const QEL::_GUID& Id() const { return m_Id; }

private:
    void Hold(ResourceKind kind, const QEL::_GUID& id);

    QEL::_GUID m_Id;
    ResourceKind m_Kind = ResourceKind::Model;
    bool m_Held = false;
};

} // namespace components
