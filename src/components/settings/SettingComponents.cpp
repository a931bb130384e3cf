/*
 * Registers the fields of both components with RTTR during static initialisation, under the class
 * names "Setting" and "Gamma", so reflection can reach them by text.
 */
#include "components/settings/SettingComponents.h"

#include "components/Reflection.h"

RTTR_REGISTRATION {
    using namespace rttr;
    registration::class_<SettingComponent>("Setting")
        .property("AmbientLight", &SettingComponent::AmbientLight)
        .property("gamma", &SettingComponent::gamma)
        .property("bloom", &SettingComponent::bloom)
        .property("SFX", &SettingComponent::SFX)
        .property("BGM", &SettingComponent::BGM)
        .property("Master", &SettingComponent::Master);
    registration::class_<GammaComponent>("Gamma").property("gamma", &GammaComponent::gamma);
}
