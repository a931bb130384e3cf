#pragma once

#include "components/Resource.h"

#include <string>

// A font atlas for the text renderer, loaded from its compiled path. Until the
// atlas reader exists, a font carries only its path and id, so texts that name
// it resolve to a loaded resource and draw nothing.
class FontResource : public Resource {
public:
    FontResource(std::string path, QEL::_GUID id);
    ~FontResource() override = default;
};
