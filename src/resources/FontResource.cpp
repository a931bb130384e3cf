#include "resources/FontResource.h"

#include <utility>

FontResource::FontResource(std::string path, QEL::_GUID id) : Resource(std::move(path), id) {}
