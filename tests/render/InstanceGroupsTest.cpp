// Gathering mesh entities into the three group tables: culling and packing.
#include "render/InstanceGroups.h"

#include "components/engine/MeshComponent.h"
#include "components/engine/OverdrawComponent.h"
#include "core/transform/TransformComponent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Ref() hands the three tables to GatherMeshInstance, which fills them in place, so this object
// has to outlive the bundle.
struct Tables {
    InstanceGroups instance, shadow, overdraw;
    MeshGroupTables Ref() { return {instance, shadow, overdraw}; }
};

// The position keeps its default, which the distances in the cases below take as the origin.
CullCamera CameraAtOriginLookingDownMinusZ() {
    CullCamera c;
    c.present = true;
    c.forward = Vector3(0.0f, 0.0f, -1.0f);
    return c;
}

TransformComponent At(const Vector3& p) {
    TransformComponent t(p, Quaternion::Identity(), Vector3(1.0f, 1.0f, 1.0f));
    return t;
}

// Each call gives the same ids, so two of these meshes share a group when their model matches too.
// MeshID is set because an empty one is not gathered.
MeshComponent Mesh() {
    MeshComponent m;
    m.MeshID = QEL::_GUID{1, 0, 0, {}};
    m.Material_id = QEL::_GUID{2, 0, 0, {}};
    return m;
}

// The direction has length 1 and its cosine to the -Z axis is the one given. Distance 23 and
// cosine 0.39 give x of about 21.18 and z = -8.97.
Vector3 AtCosine(float distance, float cosine) {
    return Vector3(std::sqrt(1.0f - cosine * cosine), 0.0f, -cosine) * distance;
}

TEST(InstanceGroups, FarMeshesOutsideTheViewConeAreCulled) {
    const CullCamera camera = CameraAtOriginLookingDownMinusZ();
    struct Case {
        Vector3 p;
        bool culled;
        const char* what;
    };
    // The cases close in on two limits, a distance between 21.9 and 23 and a cosine between 0.39
    // and 0.41. Culling needs both to be passed: 21.9 to the side has cosine 0 but is near, and 23
    // straight ahead is far but has cosine 1.
    const Case cases[] = {
        {{0, 0, 21}, false, "21 units behind: near, never culled"},
        {{0, 0, 23}, true, "23 units behind"},
        {{0, 0, -23}, false, "23 units straight ahead"},
        {AtCosine(23.0f, 0.41f), false, "23 units, cosine 0.41"},
        {AtCosine(23.0f, 0.39f), true, "23 units, cosine 0.39"},
        {AtCosine(21.9f, 0.0f), false, "21.9 units to the side"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsCulled(camera, c.p), c.culled) << c.what;
    CullCamera none;
    EXPECT_FALSE(IsCulled(none, Vector3(0, 0, 500))) << "no camera: nothing is culled";
}

TEST(InstanceGroups, RecordsArePackedPerTable) {
    Tables t;
    const CullCamera camera = CameraAtOriginLookingDownMinusZ();
    ModelResource* model = reinterpret_cast<ModelResource*>(0x10); // only compared, never used
    TransformComponent transform = At(Vector3(1, 2, -3));

    MeshComponent plain = Mesh();
    plain.ReceiveShadows = false;
    plain.color = Color{0.5f, 0.5f, 0.5f, 1.0f};
    GatherMeshInstance(t.Ref(), camera, transform, plain, nullptr, model);
    // The first mesh casts shadows but receives none; this one does the reverse and adds an
    // overdraw colour. The tables therefore end up with 2, 1 and 1 records.
    MeshComponent second = Mesh();
    second.CastShadows = false;
    OverdrawComponent overdraw;
    overdraw.overdrawColor = Color{0.1f, 0.2f, 0.3f, 0.4f};
    GatherMeshInstance(t.Ref(), camera, transform, second, &overdraw, model);

    const InstanceGroupKey key{plain.Material_id, model};
    ASSERT_EQ(t.instance.size(), 1u) << "same model and material: one group";
    const auto& records = t.instance.at(key);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].model.m30, 1.0f) << "translation kept";
    // The transform's scale is 1, so the factor 0.01 comes from gathering; the translation above
    // is not scaled by it.
    EXPECT_FLOAT_EQ(records[0].model.m00, 0.01f) << "model units to world units";
    EXPECT_EQ(records[0].model.m03, 1.0f);
    EXPECT_EQ(records[0].model.m33, 0.0f) << "receives no shadows";
    EXPECT_EQ(records[1].model.m33, 1.0f);
    EXPECT_EQ(records[0].color.r, 0.5f);

    ASSERT_EQ(t.shadow.at(key).size(), 1u) << "the second casts no shadow";
    EXPECT_EQ(t.shadow.at(key)[0].model.m03, 0.0f) << "shadow records as computed";
    // This is the mesh whose instance record has 0 here, so the receive flag goes into the
    // instance table's copy alone.
    EXPECT_EQ(t.shadow.at(key)[0].model.m33, 1.0f);
    ASSERT_EQ(t.overdraw.at(key).size(), 1u);
    const Matrix4x4& o = t.overdraw.at(key)[0].model;
    // The overdraw colour's four channels take the elements m03 to m33, in the order r, g, b, a.
    EXPECT_EQ(o.m03, 0.1f);
    EXPECT_EQ(o.m13, 0.2f);
    EXPECT_EQ(o.m23, 0.3f);
    EXPECT_EQ(o.m33, 0.4f);
}

TEST(InstanceGroups, InactiveModelLessAndUnloadedMeshes) {
    Tables t;
    const CullCamera camera = CameraAtOriginLookingDownMinusZ();
    MeshComponent off = Mesh();
    off.Active = false;
    GatherMeshInstance(t.Ref(), camera, At(Vector3(0, 0, -1)), off, nullptr, nullptr);
    MeshComponent none = Mesh();
    // An empty id means the entity has no model at all, unlike the last case, where an id is set
    // but its model is null.
    none.MeshID = QEL::_GUID{};
    GatherMeshInstance(t.Ref(), camera, At(Vector3(0, 0, -1)), none, nullptr, nullptr);
    EXPECT_TRUE(t.instance.empty());
    // A model that is not loaded still makes a group, with no model: the passes skip it.
    GatherMeshInstance(t.Ref(), camera, At(Vector3(0, 0, -1)), Mesh(), nullptr, nullptr);
    ASSERT_EQ(t.instance.size(), 1u);
    EXPECT_EQ(t.instance.begin()->first.model, nullptr);
}

// The lit pass's light bits ride in two record elements the lit program
// does not otherwise read; the shadow flag and the matrix stay as they were.
TEST(InstanceGroups, LightMasksRoundTripThroughTheRecord) {
    // 0x7fff fills the low fifteen bits, 0x8000 sets just the next one and 0x3fffffff sets all
    // thirty, so a bit lost between the two elements would show.
    for (const std::uint32_t mask : {0u, 1u, 0x7fffu, 0x8000u, 0x2aaaaaaau, 0x3fffffffu}) {
        InstanceRecord record{Matrix4x4::Translation(Vector3(1, 2, 3)), Color{}};
        // A translation matrix has m23 = 0 and m33 = 1. Both are set to the opposite, so packing
        // that rewrote them with the usual values would be noticed.
        record.model.m23 = 1.0f;
        record.model.m33 = 0.0f;
        PackLightMask(record, mask);
        EXPECT_EQ(UnpackLightMask(record), mask);
        EXPECT_EQ(record.model.m23, 1.0f);
        EXPECT_EQ(record.model.m33, 0.0f) << "receives no shadows";
        EXPECT_EQ(record.model.m31, 2.0f);
    }
}

} // namespace
