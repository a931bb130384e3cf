#pragma once

#include "components/Resource.h"

#include <string>

// A material: the textures and factors a mesh is shaded with, loaded from its
// compiled material file. Until the material reader exists, a material
// carries only its path and id, so meshes that name it resolve to a loaded
// resource.
class Material_Instance : public Resource {
public:
    Material_Instance(std::string path, QEL::_GUID id);
    ~Material_Instance() override = default;
};
