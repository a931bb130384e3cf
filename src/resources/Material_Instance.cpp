#include "resources/Material_Instance.h"

#include <utility>

Material_Instance::Material_Instance(std::string path, QEL::_GUID id) : Resource(std::move(path), id) {}
