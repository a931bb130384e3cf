#pragma once

// All math types at once.
#include "core/math/Bool3.h"
#include "core/math/Color.h"
#include "core/math/MathUtils.h"
#include "core/math/Matrix3x3.h"
#include "core/math/Matrix4x4.h"
#include "core/math/Quaternion.h"
#include "core/math/Vector2.h"
#include "core/math/Vector3.h"
#include "core/math/Vector4.h"
