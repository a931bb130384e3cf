/*
 * Turns light components into the arrays and light-space matrices the shaders read, and works out
 * which lights can reach a box. GatherLight is the entry point for one light: it fills entry
 * `count`, appends six matrices whatever the light's type, and returns the count to pass in for
 * the next light. LightsReachingBox later reads back the type and range that GatherLight packed,
 * so the two must agree on the layout. WorldBox supplies world-space bounds of the kind that test
 * takes.
 */
#include "render/LightGathering.h"

#include "components/engine/CameraComponent.h"
#include "core/transform/TransformComponent.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Each slice starts where the one before ends, so the cascades leave no gap. With zNear 0.1 and
// zFar 1000 they are 0.1 to 20, 20 to 40, 40 to 100, 100 to 200, 200 to 500 and 500 to 1000.
std::array<std::pair<float, float>, 6> CascadeSlices(float zNear, float zFar) {
    std::array<std::pair<float, float>, 6> slices;
    slices[0] = {zNear, zFar / kCascadeDivisors[0]};
    for (std::size_t k = 1; k < kCascadeDivisors.size(); ++k)
        slices[k] = {zFar / kCascadeDivisors[k - 1], zFar / kCascadeDivisors[k]};
    slices[5] = {zFar / kCascadeDivisors[4], zFar};
    return slices;
}

Matrix4x4 ComputeLightSpaceMatrix(LightComponent& light, const TransformComponent& transform, const Matrix4x4& view,
                                  float nearPlane, float farPlane, float aspect) {
    const Vector3 forward = transform.Forward();
    // These lights ignore the camera's view and the depth slice. The range is raised in the
    // component itself, so the new value outlasts this call. The eye sits one forward vector
    // behind the light's position.
    if (light.LightType != LightType::Directional) {
        if (light.Range < 0.1f)
            light.Range = 0.1f;
        return Matrix4x4::Perspective(90.0f, 1.0f, 0.1f, light.Range) *
               Matrix4x4::LookAt(transform.Position - forward, transform.Position, Vector3(0.0f, 1.0f, 0.0f));
    }
    const Matrix4x4 projection = Matrix4x4::Perspective(60.0f, aspect, nearPlane, farPlane);
    const std::array<Vector4, 8> corners = GetFrustumCornersWorldSpace(projection, view);
    // The mean of the eight corners is the point the light's view is aimed at.
    Vector3 centre(0.0f, 0.0f, 0.0f);
    for (const Vector4& c : corners)
        centre = centre + Vector3(c.x, c.y, c.z);
    centre = centre * (1.0f / 8.0f);
    // The view looks the way the light shines (from centre - forward), as
    // the spot light's does; looking back from centre + forward would make
    // the faces turned to the light the ones in shadow.
    const Matrix4x4 lightView = Matrix4x4::LookAt(centre - forward, centre, Vector3(0.0f, 1.0f, 0.0f));

    constexpr float kMax = std::numeric_limits<float>::max();
    // The extremes start inverted so that the first corner replaces both; the maxima need -kMax
    // because numeric_limits<float>::min() is the smallest positive normal value, not the lowest.
    float minX = kMax, minY = kMax, minZ = kMax;
    float maxX = -kMax, maxY = -kMax, maxZ = -kMax;
    for (const Vector4& c : corners) {
        const Vector4 p = lightView * c;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    // Pushes both depth limits outward by a factor of ten, so casters outside the slice along the
    // light's direction can still be taken in. The sign decides between multiplying and dividing:
    // a minimum of -50 becomes -500 but 20 becomes 2, and a maximum of 30 becomes 300 but -20
    // becomes -2.
    minZ = minZ < 0.0f ? minZ * 10.0f : minZ / 10.0f;
    maxZ = maxZ < 0.0f ? maxZ / 10.0f : maxZ * 10.0f;
    const Matrix4x4 ortho = Matrix4x4::Orthographic(-1.0f, 1.0f, -1.0f, 1.0f, minZ, maxZ);
    // The projection above spans -1 to 1 in x and y, so the fit to the slice is done here. For x
    // from 2 to 6 the scale is 0.5 and the offset -2, which sends 2 to -1 and 6 to 1.
    Matrix4x4 crop;
    crop.m00 = 2.0f / (maxX - minX);
    crop.m11 = 2.0f / (maxY - minY);
    crop.m30 = -(maxX + minX) / 2.0f * crop.m00;
    crop.m31 = -(maxY + minY) / 2.0f * crop.m11;
    return crop * ortho * lightView;
}

Matrix4x4 GetLightSpaceMatrix(LightComponent& light, const TransformComponent& transform, const LightCamera& camera,
                              float aspect) {
    return ComputeLightSpaceMatrix(light, transform, camera.view, camera.zNear, camera.zFar, aspect);
}

std::array<Matrix4x4, 6> GetCascadeLightSpaceMatrices(LightComponent& light, const TransformComponent& transform,
                                                      const LightCamera& camera, float aspect) {
    const auto slices = CascadeSlices(camera.zNear, camera.zFar);
    std::array<Matrix4x4, 6> result;
    for (std::size_t k = 0; k < slices.size(); ++k)
        result[k] = ComputeLightSpaceMatrix(light, transform, camera.view, slices[k].first, slices[k].second, aspect);
    return result;
}

std::array<Matrix4x4, 6> PointLightMatrices(const Vector3& position) {
    const Matrix4x4 projection = Matrix4x4::Perspective(90.0f, 1.0f, 0.1f, 1000.0f);
    // The order is +X, -X, +Y, -Y, +Z, -Z, which is OpenGL's cube-map face order, with the up
    // vectors that convention uses. The two Y faces need an up vector along Z, since one along Y
    // would be parallel to the view.
    static constexpr std::array<std::pair<Vector3, Vector3>, 6> kViews{{
        {{1, 0, 0}, {0, -1, 0}},
        {{-1, 0, 0}, {0, -1, 0}},
        {{0, 1, 0}, {0, 0, 1}},
        {{0, -1, 0}, {0, 0, -1}},
        {{0, 0, 1}, {0, -1, 0}},
        {{0, 0, -1}, {0, -1, 0}},
    }};
    std::array<Matrix4x4, 6> result;
    for (std::size_t i = 0; i < kViews.size(); ++i)
        result[i] = projection * Matrix4x4::LookAt(position, position + kViews[i].first, kViews[i].second);
    return result;
}

int GatherLight(LightArrays& arrays, std::vector<Matrix4x4>& matrices, int count, const TransformComponent& transform,
                LightComponent& light, const LightCamera& camera, float aspect) {
    // A light that is turned away adds neither an entry nor matrices, which keeps the two in step:
    // when gathering starts from count 0 and an empty vector, the matrices of entry i begin at 6 *
    // i, so those of entry 2 begin at 12.
    if (!light.Active || count < 0 || count >= kMaxLights)
        return count;
    const auto i = static_cast<std::size_t>(count);
    const Vector3& position = transform.Position;
    const Vector3 forward = transform.Forward();
    arrays.positions[i] = Vector4(position.x, position.y, position.z, static_cast<float>(light.LightType));
    arrays.directions[i] = Vector4(forward.x, forward.y, forward.z, 0.0f);
    arrays.colors[i] = light.Color;

    switch (light.LightType) {
    case LightType::Directional: {
        const auto cascades = GetCascadeLightSpaceMatrices(light, transform, camera, aspect);
        matrices.insert(matrices.end(), cascades.begin(), cascades.end());
        break;
    }
    case LightType::Point: {
        const auto views = PointLightMatrices(position);
        matrices.insert(matrices.end(), views.begin(), views.end());
        break;
    }
    default:
        matrices.push_back(GetLightSpaceMatrix(light, transform, camera, aspect));
        // One matrix is enough here; five zero matrices fill the rest of the block so the next
        // light still starts on a multiple of six.
        matrices.insert(matrices.end(), kMatricesPerLight - 1, Matrix4x4::Zero());
        break;
    }

    const Vector3 right = transform.Right() * light.RectWidth;
    // Written after the switch because the default case may have raised Range to 0.1, and the
    // shaders and LightsReachingBox should see the raised value.
    arrays.params[i] = {Vector4(light.Intensity, light.Range, light.InnerAngle, light.OuterAngle),
                        Vector4(right.x, right.y, right.z, light.RectHeight)};
    return count + 1;
}

namespace {

// Beyond range * (1 + this) the falloff 1 - (d / range)^4 is below -0.04,
// far clear of the shader's rounding of the power, and clamps to 0.
constexpr float kReachMargin = 0.01f;

} // namespace

std::uint32_t LightsReachingBox(const LightArrays& arrays, int count, const Vector3& boxMin, const Vector3& boxMax) {
    std::uint32_t mask = 0;
    const int n = std::clamp(count, 0, kMaxLights);
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const Vector4& p = arrays.positions[k];
        const float range = arrays.params[k].a.y;
        // The type was stored as a float, so adding 0.5 before the cast rounds it back to the
        // nearest whole number.
        const bool ranged = static_cast<int>(p.w + 0.5f) != static_cast<int>(LightType::Directional);
        // Directional lights, and lights whose range is zero, negative or not finite, skip the
        // distance test and stay in the mask.
        if (ranged && range > 0.0f && std::isfinite(range)) {
            // Distance to the box along one axis, 0 when the light lies between its faces. With a
            // light at x = 0 and a box from 2 to 5 this is 2; for a range of 2 the reach is 2.02,
            // so a box that is 2 away is kept and one 2.1 away is dropped.
            const float dx = std::max({boxMin.x - p.x, 0.0f, p.x - boxMax.x});
            const float dy = std::max({boxMin.y - p.y, 0.0f, p.y - boxMax.y});
            const float dz = std::max({boxMin.z - p.z, 0.0f, p.z - boxMax.z});
            const float reach = range * (1.0f + kReachMargin);
            // A NaN distance (a box or light not finite) keeps the light.
            if (dx * dx + dy * dy + dz * dz > reach * reach)
                continue;
        }
        mask |= 1u << static_cast<unsigned>(i);
    }
    return mask;
}

void WorldBox(const Matrix4x4& model, const Vector3& localMin, const Vector3& localMax, Vector3& worldMin,
              Vector3& worldMax) {
    // A rotation can make any corner the extreme one, so all eight are transformed. Bits 0, 1 and
    // 2 of c pick the maximum in x, y and z: corner 5 is max x, min y, max z. The local bounds are
    // read on every turn, so the outputs must not be the same objects as the inputs.
    for (int c = 0; c < 8; ++c) {
        const Vector3 corner((c & 1) != 0 ? localMax.x : localMin.x, (c & 2) != 0 ? localMax.y : localMin.y,
                             (c & 4) != 0 ? localMax.z : localMin.z);
        const Vector3 w = model * corner;
        if (c == 0) {
            // The first corner seeds both outputs, so their values on entry do not matter.
            worldMin = worldMax = w;
            continue;
        }
        worldMin = Vector3(std::min(worldMin.x, w.x), std::min(worldMin.y, w.y), std::min(worldMin.z, w.z));
        worldMax = Vector3(std::max(worldMax.x, w.x), std::max(worldMax.y, w.y), std::max(worldMax.z, w.z));
    }
}
