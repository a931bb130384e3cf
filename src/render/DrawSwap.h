#pragma once

#include "components/events/EngineEvents.h"
#include "core/math/Vector3.h"
#include "ecs/System.h"

#include <string>

// The loading picture: when a scene is about to load, one complete frame of
// its own (a Dear ImGui frame, the picture on one sprite quad straight into
// the window, the ImGui output, a buffer swap), so the window shows it at once.
// Camera framebuffers are not touched, so the picture is seen whether or not
// cameras exist.
struct DrawSwap : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("DrawSwap"), "DrawSwap");
    using Trigger = DrawSwapEvent;

    // picture path, position and scale of the unit quad in device coordinates
    void OnDrawSwap(std::string path, Vector3 position, Vector3 scale);
    static constexpr auto Handler = &DrawSwap::OnDrawSwap;
};
