/*
 * Turns the file names and ids held by a new entity's components into load requests on
 * g_ResourceMgr. Each component kind is looked at independently, so an entity carrying several of
 * them starts the loads of each one. The ids returned by LoadResource are dropped, because the
 * calls matter only for their effect on the manager.
 */
#include "resources/ResourceMgr_EntityCreated.h"

#include "components/engine/MeshComponent.h"
#include "components/sound/SoundComponent.h"
#include "components/ui/InteractiveComponents.h"
#include "components/ui/LayoutComponents.h"
#include "resources/FontResource.h"
#include "resources/Material_Instance.h"
#include "resources/ModelResource.h"
#include "resources/ResourceMgr.h"
#include "resources/SoundResource.h"
#include "resources/TextureResource.h"

namespace {

// A handle names something to load unless it is the zero id; an empty file
// name loads nothing.
void LoadTextureIfSet(const QEL::_GUID& handle, const std::string& fileName) {
    if (!handle.IsZero()) {
        g_ResourceMgr.LoadResource<TextureResource>(fileName);
    }
}

} // namespace

void ResourceMgr_EntityCreated::OnEntityCreated(ecs::EntityId entity) {
    if (const MeshComponent* mesh = GetComponent<MeshComponent>(entity)) {
        // No handle is tested for a mesh; an empty model or material name is left to LoadResource,
        // which loads nothing for an empty path.
        g_ResourceMgr.LoadResource<ModelResource>(mesh->mesh_file);
        g_ResourceMgr.LoadResource<Material_Instance>(mesh->material_file);
    }
    if (const SoundComponent* sound = GetComponent<SoundComponent>(entity); sound != nullptr && !sound->SoundID.IsZero()) {
        // A sound is known here by id alone, so the records are searched for a compiled file whose
        // name yields that id. An id without a record loads nothing.
        if (const std::optional<std::string> compiled = g_ResourceMgr.GetCompiledPathFromGuid(sound->SoundID)) {
            g_ResourceMgr.LoadResource<SoundResource>(*compiled);
        }
    }
    if (const SpriteComponent* sprite = GetComponent<SpriteComponent>(entity)) {
        LoadTextureIfSet(sprite->spriteHandle, sprite->spriteFileName);
    }
    if (const TextComponent* text = GetComponent<TextComponent>(entity); text != nullptr && !text->fontHandle.IsZero()) {
        g_ResourceMgr.LoadResource<FontResource>(text->fontFile);
    }
    if (const SliderComponent* slider = GetComponent<SliderComponent>(entity)) {
        LoadTextureIfSet(slider->backgroundHandle, slider->backgroundFileName);
        LoadTextureIfSet(slider->fillHandle, slider->fillFileName);
        LoadTextureIfSet(slider->handleHandle, slider->handleFileName);
    }
}
