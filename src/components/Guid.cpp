// Registers the resource id and the resource base, in that order.
#include "components/Guid.h"
#include "components/Resource.h"

#include <rttr/registration>

// Binds id and resource members directly to their JSON keys during static initialisation; renaming
// a string stops files holding the old key from matching, and reordering properties changes the
// order in which keys are written.
RTTR_REGISTRATION {
    using namespace rttr;
    registration::class_<QEL::_GUID>("GUID")
        .property("Data1", &QEL::_GUID::Data1)
        .property("Data2", &QEL::_GUID::Data2)
        .property("Data3", &QEL::_GUID::Data3)
        .property("Data4", &QEL::_GUID::Data4);
    registration::class_<Resource>("Resource")
        .property("_guid", &Resource::_guid)
        .property("_ref_count", &Resource::_ref_count)
        .property("CompiledFilePath", &Resource::CompiledFilePath);
}
