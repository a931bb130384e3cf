#include "components/gameplay/PuzzleComponents.h"

#include "components/Reflection.h"

// The three puzzle-side components share one reflected class name, and the
// light puzzle's button enumeration is registered under the collider type's
// enumeration name. Files name components by type id only, so neither sharing
// changes what is written or read.
RTTR_REGISTRATION {
    using namespace rttr;
    using O = CubeOutputLight;
    registration::enumeration<O::LightType>("LightType")(value("Light", O::Light), value("Texture", O::Texture));
    registration::class_<O>("Light Puzzle Component")
        .property("Type", &O::Type)
        .property("Light Material ID", &O::LightMaterialID);

    using G = GaugePuzzleComponent;
    registration::enumeration<G::GaugeType>("GaugeType")(value("Hotspot", G::Hotspot), value("Needle", G::Needle));
    registration::class_<G>("Light Puzzle Component").property("Type", &G::Type);

    using L = LightPuzzleComponent;
    registration::enumeration<L::ButtonType>("ColliderType")(value("Light", L::Light), value("Lever", L::Lever));
    registration::class_<L>("Light Puzzle Component")
        .property("Type", &L::Type)
        .property("Start Position", &L::StartPosition)
        .property("End Position", &L::EndPosition)
        .property("Lever Number", &L::LeverNumber)
        .property("Light Material ID", &L::LightMaterialID);
}
