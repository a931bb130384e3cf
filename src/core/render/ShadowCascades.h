#pragma once

#include <vector>

// The directional light's shadow cascades: the cascade planes lie at the
// camera's far distance divided by these, nearest plane first. Read by the
// light's cascade matrices and by the mesh renderer; built with the other
// globals, before start-up.
extern const std::vector<float> kShadowCascadeDivisors;
