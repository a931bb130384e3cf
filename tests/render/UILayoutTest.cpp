// Aspect fits of the sprite batch, without GL.
#include "render/SpriteBatch.h"

#include <gtest/gtest.h>

namespace {

TEST(UIAspectFit, KeepsTheTextureProportionsAndSkipsTexturesWithAZeroSide) {
    UIComponent ui; // 100 x 100 reference pixels in the middle
    const UILayout layout = ComputeUILayout(ui);
    const Vector3 fitted = FitAspect(layout.scale, 200, 100, layout);
    EXPECT_FLOAT_EQ(fitted.x, layout.scale.x);
    EXPECT_FLOAT_EQ(fitted.y, layout.scale.y / 2.0f) << "200 x 100 in a square: half as high";

    const struct {
        int w, h;
    } empty[] = {{0, 0}, {200, 0}, {0, 100}};
    for (const auto& size : empty) {
        const Vector3 s = FitAspect(layout.scale, size.w, size.h, layout);
        EXPECT_EQ(s, layout.scale) << size.w << " x " << size.h;
    }
}

} // namespace
