/*
 * Defines five divisors in falling order: a far distance of 1000 puts planes at 20, 40, 100, 200
 * and 500.
 */
#include "core/render/ShadowCascades.h"

const std::vector<float> kShadowCascadeDivisors{50.0f, 25.0f, 10.0f, 5.0f, 2.0f};
