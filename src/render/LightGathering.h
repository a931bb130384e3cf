#pragma once

#include "components/engine/LightComponent.h"
#include "core/math/Color.h"
#include "core/math/Matrix4x4.h"
#include "core/math/Vector3.h"
#include "core/math/Vector4.h"

#include <array>
#include <cstdint>
#include <vector>

struct TransformComponent;

// Lights one shadow pass takes part: the arrays, the cube maps of the shadow
// array and the matrix buffer all hold this many.
inline constexpr int kMaxLights = 30;
inline constexpr int kMatricesPerLight = 6;
// The directional light's cascades split the camera's depth range at
// zFar / divisor.
inline constexpr std::array<float, 5> kCascadeDivisors{50.0f, 25.0f, 10.0f, 5.0f, 2.0f};

// What the light passes need of a camera.
struct LightCamera {
    Matrix4x4 view;
    float zNear = 0.1f;
    float zFar = 1000.0f;
};

// The light data the shaders read through the uniform blocks at bindings 0
// to 3, one entry per gathered light; entries beyond the count keep what an
// earlier pass wrote.
struct LightArrays {
    struct Params {
        Vector4 a; // intensity, range, inner cone cosine, outer cone cosine
        Vector4 b; // right x rect width, rect height
    };
    std::array<Vector4, kMaxLights> positions{};  // xyz, w = light type
    std::array<Vector4, kMaxLights> directions{}; // forward, 0
    std::array<Params, kMaxLights> params{};
    std::array<Color, kMaxLights> colors;

    LightArrays() { colors.fill(Color{1.0f, 1.0f, 1.0f, 1.0f}); }
};

// The depth slices of the six cascades: (zNear, zFar / d0), (zFar / d(k-1),
// zFar / dk) for k = 1 to 4, (zFar / d4, zFar).
std::array<std::pair<float, float>, 6> CascadeSlices(float zNear, float zFar);

// The light-space matrix of a light for one depth slice of the camera's view.
// Lights other than directional (their Range raised to 0.1 when below): a 90
// degree perspective to Range looking along forward. Directional: a box
// around the slice's frustum (a 60 degree view at `aspect`) seen along forward.
Matrix4x4 ComputeLightSpaceMatrix(LightComponent& light, const TransformComponent& transform, const Matrix4x4& view,
                                  float nearPlane, float farPlane, float aspect);
Matrix4x4 GetLightSpaceMatrix(LightComponent& light, const TransformComponent& transform, const LightCamera& camera,
                              float aspect);
std::array<Matrix4x4, 6> GetCascadeLightSpaceMatrices(LightComponent& light, const TransformComponent& transform,
                                                      const LightCamera& camera, float aspect);

// The six cube views of a point light: 90 degrees, far plane 1000.
std::array<Matrix4x4, 6> PointLightMatrices(const Vector3& position);

// Gathers one light into entry `count` and appends its six matrices; a light
// that is not active takes no entry. Lights past the 30th are left out (the
// arrays and the shadow array hold 30). Returns the new count.
int GatherLight(LightArrays& arrays, std::vector<Matrix4x4>& matrices, int count, const TransformComponent& transform,
                LightComponent& light, const LightCamera& camera, float aspect);

// The lights of the first `count` entries whose light can reach some point
// of the world box [boxMin, boxMax], bit i for entry i. Only a light with a
// range (point, spot, rect; range above 0) is left out, and only when the
// whole box lies clearly beyond its range, where the shading's range falloff
// is exactly 0: the shading adds nothing for it there.
std::uint32_t LightsReachingBox(const LightArrays& arrays, int count, const Vector3& boxMin, const Vector3& boxMax);

// The world box around the local box [localMin, localMax] placed by `model`
// (a point transform: rows 0 to 2 and the translation row).
void WorldBox(const Matrix4x4& model, const Vector3& localMin, const Vector3& localMax, Vector3& worldMin,
              Vector3& worldMax);
