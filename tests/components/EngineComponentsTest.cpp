/*
 * Pins the data format of the engine components and the ownership rules behind copying two of
 * them. The first tests compare records, reflected property names and exact JSON text, then send
 * changed rows through write and read. The mesh tests install a fake resource seam whose counters
 * show how copies take references by path and give them back. The camera tests install a fake
 * framebuffer factory whose map shows which framebuffers are alive. Both seams are global, so each
 * fixture installs its fakes before a test and puts an empty seam back afterwards.
 */
#include "components/engine/CameraComponent.h"
#include "components/engine/EnvironmentMapMoveComponent.h"
#include "components/engine/LightComponent.h"
#include "components/engine/MeshComponent.h"
#include "components/engine/Name.h"
#include "components/engine/OverdrawComponent.h"
#include "components/engine/ReflectedRecords.h"
#include "components/engine/TimerComponent.h"
#include "core/Window.h"

#include "components/gameplay/ComponentJson.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using gameplay_test::Read;
using gameplay_test::Write;

// Keeps the order in which rttr lists the properties, so the comparisons that use it check that
// order as well as the names.
std::vector<std::string> PropertyNames(const rttr::type& t) {
    std::vector<std::string> names;
    for (const rttr::property& p : t.get_properties())
        names.emplace_back(p.get_name());
    return names;
}

TEST(EngineComponents, RecordsCarryTheFixedKindsIdsAndNames) {
    struct Row {
        const ecs::ComponentTypeRecord& record;
        ecs::ComponentKind kind;
        ecs::TypeId id;
        const char* name;
        const char* reflectedAs;
        rttr::type type;
    };
    using K = ecs::ComponentKind;
    // A component has two names: the record's, which goes into the JSON, and the one it is
    // reflected under. They can differ, as "Timer Component" and "Timer" do, so both are fixed
    // here.
    const Row rows[] = {
        {ecs::RecordOf<Name>(), K::Name, 0xD25119DE9C162176ull, "Name", "Name", rttr::type::get<Name>()},
        {ecs::RecordOf<TimerComponent>(), K::Data, 0x5A451C55F228F523ull, "Timer Component", "Timer",
         rttr::type::get<TimerComponent>()},
        {ecs::RecordOf<MeshComponent>(), K::Engine, 0x4A68AA7492F13603ull, "MeshComponent", "Mesh",
         rttr::type::get<MeshComponent>()},
        {ecs::RecordOf<LightComponent>(), K::Engine, 0x1BF3BB95F7834472ull, "LightComponent", "Light",
         rttr::type::get<LightComponent>()},
        {ecs::RecordOf<CameraComponent>(), K::Engine, 0xAD80BDD0C1B344B0ull, "CameraComponent", "Camera",
         rttr::type::get<CameraComponent>()},
        {ecs::RecordOf<OverdrawComponent>(), K::Data, 0x474C7835A0DB4038ull, "Overdraw Component",
         "OverdrawComponent", rttr::type::get<OverdrawComponent>()},
        {ecs::RecordOf<EnvironmentMapMoveComponent>(), K::Engine, 0xE31CC99C46DB123Bull, "EnvironmentMapMove",
         "EnvironmentMapMoveComponent", rttr::type::get<EnvironmentMapMoveComponent>()},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.record.kind, row.kind) << row.name;
        EXPECT_EQ(row.record.typeId, row.id) << row.name;
        EXPECT_STREQ(row.record.name, row.name);
        EXPECT_EQ(row.type.get_name(), row.reflectedAs);
        EXPECT_EQ(row.record.index, ecs::kUnassignedComponentIndex) << row.name;
    }
    EXPECT_EQ(PropertyNames(rttr::type::get<Name>()), (std::vector<std::string>{"Entity Name"}));
    EXPECT_EQ(PropertyNames(rttr::type::get<CameraComponent>()),
              (std::vector<std::string>{"size", "zNear", "zFar", "fov", "perspective", "active"}));
    EXPECT_EQ(PropertyNames(rttr::type::get_by_name("Rendering")),
              (std::vector<std::string>{"render", "r", "g", "b"}));
    EXPECT_EQ(PropertyNames(rttr::type::get_by_name("Sound3DRotationComponent")),
              (std::vector<std::string>{"Active", "Distance", "Duration", "RotateAngle"}));
    EXPECT_EQ(PropertyNames(rttr::type::get_by_name("Resource")),
              (std::vector<std::string>{"_guid", "_ref_count", "CompiledFilePath"}));
}

TEST(EngineComponents, DefaultTimerObject) {
    // Floats are written with the digits of their double value: 0.01666666753590107 is the float
    // nearest to 1/60. Key order and indentation count too, since the whole text is compared.
    EXPECT_EQ(Write(TimerComponent{}), R"({
    "Component Name": "Timer Component",
    "GUID": 6504636392267117859,
    "Current Time": 0.0,
    "Fixed DT": 0.01666666753590107,
    "Update Count": 0,
    "Is Active": true
})");
}

TEST(EngineComponents, DefaultMeshObjectKeyOrderWithZeroIds) {
    // Ids are written in full even when zero, as objects with Data4 as an array of eight numbers,
    // and the empty file names are written too instead of being left out.
    EXPECT_EQ(Write(MeshComponent{}), R"({
    "Component Name": "MeshComponent",
    "GUID": 5361722774042785283,
    "MeshID": {
        "Data1": 0,
        "Data2": 0,
        "Data3": 0,
        "Data4": [0, 0, 0, 0, 0, 0, 0, 0]
    },
    "Active": true,
    "CastShadows": true,
    "ReceiveShadows": true,
    "Material_id": {
        "Data1": 0,
        "Data2": 0,
        "Data3": 0,
        "Data4": [0, 0, 0, 0, 0, 0, 0, 0]
    },
    "mesh_file": "",
    "material_file": "",
    "color": {
        "r": 1.0,
        "g": 1.0,
        "b": 1.0,
        "a": 1.0
    }
})");
}

TEST(EngineComponents, DefaultLightObjectKeyOrder) {
    // LightType is written as its enumerator's text, not as a number. The two angles are the
    // floats 0.95 and 0.9, printed with the digits of their double values.
    EXPECT_EQ(Write(LightComponent{}), R"({
    "Component Name": "LightComponent",
    "GUID": 2014159711141839986,
    "LightType": "Directional",
    "Color": {
        "r": 1.0,
        "g": 1.0,
        "b": 1.0,
        "a": 1.0
    },
    "Intensity": 8.0,
    "Inner Angle": 0.949999988079071,
    "Outer Angle": 0.8999999761581421,
    "Range": 10.0,
    "Active": true
})");
}

TEST(EngineComponents, EnvironmentMapMoveWritesShipMoveFirstAndReadsOnlyWhatItNames) {
    EnvironmentMapMoveComponent env;
    EXPECT_EQ(Write(env), R"({
    "Component Name": "EnvironmentMapMove",
    "GUID": 16365176818998383163,
    "ShipMove": false,
    "ShipSpeeding": false
})");
    Read(env, R"({"ShipMove": true})");
    EXPECT_TRUE(env.ShipMove);
    EXPECT_FALSE(env.ShipSpeeding);
}

// Writes a row with every reflected field away from its default, reads the
// text into a fresh row, and expects the same fields and the same text.
TEST(EngineComponents, WriteThenReadGivesEqualRows) {
    Name name;
    // Quotes and a backslash have to be escaped in JSON, so this name does not come back intact if
    // the writer skips that.
    name.EntityName = "Door \"Left\" \\ 1";
    Name nameBack;
    Read(nameBack, Write(name));
    EXPECT_EQ(nameBack.EntityName, name.EntityName);

    // 0.1f has no exact binary value and the checks below compare with ==, so the text must carry
    // enough digits to restore the very same float.
    TimerComponent timer{0.25f, 0.1f, 3, false};
    TimerComponent timerBack;
    Read(timerBack, Write(timer));
    EXPECT_EQ(timerBack.CurrentTime, 0.25f);
    EXPECT_EQ(timerBack.FixedDT, 0.1f);
    EXPECT_EQ(timerBack.UpdateCount, 3u);
    EXPECT_FALSE(timerBack.IsActive);

    MeshComponent mesh;
    mesh.MeshID = {0xDEADBEEF, 0x1234, 0xFFFF, {1, 2, 3, 4, 5, 6, 7, 255}};
    mesh.Material_id = {7, 8, 9, {9, 8, 7, 6, 5, 4, 3, 2}};
    mesh.Active = false;
    mesh.CastShadows = false;
    mesh.ReceiveShadows = false;
    mesh.color = {0.1f, 0.2f, 0.3f, 0.4f};
    mesh.mesh_file = "Resources\\Models\\Cube.obj";
    mesh.material_file = "Resources/Materials/Metal.mat";
    MeshComponent meshBack;
    Read(meshBack, Write(mesh));
    EXPECT_EQ(meshBack.MeshID, mesh.MeshID);
    EXPECT_EQ(meshBack.Material_id, mesh.Material_id);
    EXPECT_FALSE(meshBack.Active || meshBack.CastShadows || meshBack.ReceiveShadows);
    EXPECT_EQ(meshBack.color, mesh.color);
    EXPECT_EQ(meshBack.mesh_file, mesh.mesh_file);
    EXPECT_EQ(meshBack.material_file, mesh.material_file);

    LightComponent light;
    light.LightType = LightType::Spot;
    light.Color = {0.5f, 0.25f, 0.125f, 1.0f};
    light.Intensity = 3.0f;
    light.Range = 42.0f;
    light.InnerAngle = 0.7f;
    light.OuterAngle = 0.6f;
    light.Active = false;
    LightComponent lightBack;
    Read(lightBack, Write(light));
    EXPECT_EQ(lightBack.LightType, LightType::Spot);
    EXPECT_EQ(lightBack.Color, light.Color);
    EXPECT_EQ(lightBack.Intensity, 3.0f);
    EXPECT_EQ(lightBack.Range, 42.0f);
    EXPECT_EQ(lightBack.InnerAngle, 0.7f);
    EXPECT_EQ(lightBack.OuterAngle, 0.6f);
    EXPECT_FALSE(lightBack.Active);

    // The size is given because a default camera takes it from g_Window, which this test does not
    // create. Width and height are not reflected, so the text does not carry them.
    CameraComponent camera(640, 360);
    camera.size = 2.5f;
    camera.zNear = 0.3f;
    camera.zFar = 77.0f;
    camera.fov = 45.5f;
    camera.perspective = false;
    camera.active = false;
    CameraComponent cameraBack(640, 360);
    Read(cameraBack, Write(camera));
    EXPECT_EQ(cameraBack.size, 2.5f);
    EXPECT_EQ(cameraBack.zNear, 0.3f);
    EXPECT_EQ(cameraBack.zFar, 77.0f);
    EXPECT_EQ(cameraBack.fov, 45.5f);
    EXPECT_FALSE(cameraBack.perspective || cameraBack.active);

    OverdrawComponent overdraw{{0.0f, 0.5f, 1.0f, 0.75f}};
    OverdrawComponent overdrawBack;
    Read(overdrawBack, Write(overdraw));
    EXPECT_EQ(overdrawBack.overdrawColor, overdraw.overdrawColor);

    EnvironmentMapMoveComponent env{true, true};
    EnvironmentMapMoveComponent envBack;
    Read(envBack, Write(env));
    EXPECT_TRUE(envBack.ShipSpeeding && envBack.ShipMove);

    EXPECT_EQ(Write(nameBack), Write(name));
    EXPECT_EQ(Write(timerBack), Write(timer));
    EXPECT_EQ(Write(meshBack), Write(mesh));
    EXPECT_EQ(Write(lightBack), Write(light));
    EXPECT_EQ(Write(cameraBack), Write(camera));
    EXPECT_EQ(Write(overdrawBack), Write(overdraw));
    EXPECT_EQ(Write(envBack), Write(env));
}

// ---------------------------------------------------------------------------
// Mesh copies and resource references (copy assignment from lvalues; a
// temporary on the right would be moved)

struct FakeResources {
    // A path that is not in this map does not resolve, which is how a test gets a missing
    // resource.
    static inline std::map<std::string, QEL::_GUID> byPath;
    static inline std::map<std::uint32_t, int> references; // by Data1
    static inline int acquires = 0;

    // Looks the path up and counts one more reference under the id's Data1; an unknown path gives
    // nullopt and changes neither counter.
    static std::optional<QEL::_GUID> Acquire(components::ResourceKind, const std::string& path) {
        const auto it = byPath.find(path);
        if (it == byPath.end())
            return std::nullopt;
        ++acquires;
        ++references[it->second.Data1];
        return it->second;
    }
    static void Release(components::ResourceKind, const QEL::_GUID& id) { --references[id.Data1]; }
};

class MeshCopy : public testing::Test {
protected:
    // The maps and the counter are static and survive from one test to the next, so they are set
    // afresh before the seam is installed.
    void SetUp() override {
        FakeResources::byPath = {{"cube", QEL::_GUID{1}}, {"sphere", QEL::_GUID{2}}, {"metal", QEL::_GUID{3}}};
        FakeResources::references.clear();
        FakeResources::acquires = 0;
        components::ResourceReferenceSeam seam;
        seam.acquireByPath = &FakeResources::Acquire;
        seam.release = &FakeResources::Release;
        components::SetResourceReferenceSeam(seam);
    }
    void TearDown() override { components::SetResourceReferenceSeam({}); }

    // Fills the fields directly, without going through the seam, so the row names its resources
    // but holds no reference. Rows made here do not show in the counts until something copies
    // them.
    static MeshComponent Mesh(std::uint32_t model, const char* modelFile, std::uint32_t material = 0,
                              const char* materialFile = "") {
        MeshComponent m;
        m.MeshID = QEL::_GUID{model};
        m.mesh_file = modelFile;
        m.Material_id = QEL::_GUID{material};
        m.material_file = materialFile;
        return m;
    }
    static int Refs(std::uint32_t id) { return FakeResources::references[id]; }
};

TEST_F(MeshCopy, ZeroIdsInTheSourceLeaveTheRowsModelAndMaterial) {
    MeshComponent row = Mesh(2, "sphere", 3, "metal");
    MeshComponent noModel;
    noModel.Active = false;
    noModel.color = {0.0f, 0.0f, 0.0f, 1.0f};
    // A zero id in the source means it has no model or material to give: the row keeps its sphere
    // and metal, while plain fields such as Active and color are taken over.
    row = noModel;
    EXPECT_EQ(row.MeshID, QEL::_GUID{2});
    EXPECT_EQ(row.mesh_file, "sphere");
    EXPECT_EQ(row.Material_id, QEL::_GUID{3});
    EXPECT_FALSE(row.Active);
    EXPECT_EQ(row.color, noModel.color);

    const MeshComponent modelOnly = Mesh(1, "cube");
    // Model and material are decided separately: id 1 replaces the sphere, while the zero material
    // id leaves the metal.
    row = modelOnly;
    EXPECT_EQ(row.MeshID, QEL::_GUID{1});
    EXPECT_EQ(row.mesh_file, "cube");
    EXPECT_EQ(row.material_file, "metal");
}

TEST_F(MeshCopy, EachCopyTakesOneReferenceAndGivesItBackOnOverwriteAndDestruction) {
    const MeshComponent source = Mesh(1, "cube", 3, "metal");
    {
        MeshComponent a;
        a = source;
        MeshComponent b(source);
        // Two copies, one by assignment and one by construction, each acquired cube and metal,
        // which makes four acquires so far.
        EXPECT_EQ(Refs(1), 2);
        EXPECT_EQ(Refs(3), 2);

        const MeshComponent sphere = Mesh(2, "sphere");
        // Acquires the sphere, the fifth acquire, and gives back a's cube. The sphere row has a
        // zero material id, so a keeps its metal and that count stays at 2.
        a = sphere;
        EXPECT_EQ(Refs(1), 1);
        EXPECT_EQ(Refs(2), 1);
        EXPECT_EQ(Refs(3), 2);

        a = a; // assigning a row to itself changes nothing
        EXPECT_EQ(Refs(2), 1);

        // Moves hand the held references on: the cube passes from b through moved to target with
        // no further acquire, so its count stays 1 and the total stays 5.
        MeshComponent moved(std::move(b));
        MeshComponent target = Mesh(0, "");
        target = std::move(moved);
        EXPECT_EQ(target.MeshID, QEL::_GUID{1});
        EXPECT_EQ(Refs(1), 1);
        EXPECT_EQ(FakeResources::acquires, 5);
    }
    // At the end of the block target gave back cube and metal, and a gave back sphere and metal.
    // The moved-from rows must add no release of their own, or a count would fall below zero.
    EXPECT_EQ(Refs(1), 0);
    EXPECT_EQ(Refs(2), 0);
    EXPECT_EQ(Refs(3), 0);
}

TEST_F(MeshCopy, AModelThatResolvesToNothingDropsTheOldReference) {
    const MeshComponent cube = Mesh(1, "cube");
    const MeshComponent missing = Mesh(9, "missing");
    MeshComponent row;
    row = cube;
    // The row takes over id 9 even though "missing" does not resolve, but then holds nothing. The
    // cube's reference has to go as well, or it would be kept for a model the row no longer names.
    row = missing;
    EXPECT_EQ(row.MeshID, QEL::_GUID{9});
    EXPECT_FALSE(row.heldModel.IsHeld());
    EXPECT_EQ(Refs(1), 0);
}

// ---------------------------------------------------------------------------
// Cameras and their framebuffers

struct FakeFramebuffers {
    struct Made {
        std::int32_t width, height;
    };
    static inline std::map<std::uint32_t, Made> live;
    // Starts at 1 because the tests expect a made framebuffer to have a nonzero id. It is not
    // reset between tests, so ids are not reused.
    static inline std::uint32_t next = 1;
    static std::uint32_t Create(std::int32_t w, std::int32_t h) {
        live[next] = {w, h};
        return next++;
    }
    static void Release(std::uint32_t id) { live.erase(id); }
};

class Cameras : public testing::Test {
protected:
    void SetUp() override {
        FakeFramebuffers::live.clear();
        components::SetCameraFramebufferFactory({&FakeFramebuffers::Create, &FakeFramebuffers::Release});
        // A default camera reads its size from this window, so it has to exist before a test
        // builds one.
        g_Window = std::make_unique<Window>("test", 1920, 1080, false);
    }
    void TearDown() override {
        g_Window.reset();
        components::SetCameraFramebufferFactory({});
    }
    static std::size_t Live() { return FakeFramebuffers::live.size(); }
};

TEST_F(Cameras, RowTakesTheWindowsSizeAndMakesNoFramebufferUntilUsed) {
    // Building 128 rows must create no framebuffer; one comes with the first GetFramebufferId, and
    // later calls on that row return the same id.
    std::vector<CameraComponent> pool(128);
    EXPECT_EQ(Live(), 0u);
    EXPECT_EQ(pool[0].width, 1920);
    EXPECT_EQ(pool[0].height, 1080);
    EXPECT_FLOAT_EQ(pool[0].aspect, 1.7777778f);
    EXPECT_EQ(pool[0].zNear, 0.1f);
    EXPECT_EQ(pool[0].clearColor, (Color{49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 1.0f}));

    const std::uint32_t id = pool[5].GetFramebufferId();
    EXPECT_NE(id, 0u);
    EXPECT_EQ(pool[5].GetFramebufferId(), id);
    ASSERT_EQ(Live(), 1u);
    EXPECT_EQ(FakeFramebuffers::live[id].width, 1920);
    pool.clear();
    EXPECT_EQ(Live(), 0u);
}

TEST_F(Cameras, CopyTakesTheSourcesSizeButKeepsItsOwnFramebuffer) {
    CameraComponent source(1280, 720);
    CameraComponent row;
    const std::uint32_t sourceId = source.GetFramebufferId();
    // Makes the row's framebuffer at the window's 1920x1080, so two are alive before the copy.
    row.GetFramebufferId();
    row = source;
    EXPECT_EQ(row.width, 1280);
    EXPECT_EQ(row.height, 720);
    EXPECT_FLOAT_EQ(row.aspect, 1.7777778f);
    // The row's 1920x1080 framebuffer no longer fits: it goes, and the next
    // use makes one of the row's new size.
    EXPECT_EQ(Live(), 1u);
    const std::uint32_t rowId = row.GetFramebufferId();
    EXPECT_NE(rowId, sourceId);
    EXPECT_EQ(FakeFramebuffers::live[rowId].width, 1280);
    EXPECT_EQ(Live(), 2u);

    CameraComponent same(1280, 720);
    const std::uint32_t sameId = same.GetFramebufferId();
    // Both sides are 1280x720, so the framebuffer still fits and its id survives the copy.
    same = source;
    EXPECT_EQ(same.GetFramebufferId(), sameId);
}

TEST_F(Cameras, MoveHandsTheFramebufferOver) {
    CameraComponent a(800, 600);
    const std::uint32_t id = a.GetFramebufferId();
    CameraComponent b;
    b.GetFramebufferId();
    // b's own framebuffer is released and a's takes its place, which leaves one of the two alive.
    // a must no longer own it, or its destruction would release b's framebuffer.
    b = std::move(a);
    EXPECT_EQ(b.GetFramebufferId(), id);
    EXPECT_EQ(b.width, 800);
    EXPECT_EQ(Live(), 1u);
    CameraComponent c(std::move(b));
    EXPECT_EQ(c.GetFramebufferId(), id);
    EXPECT_EQ(Live(), 1u);
}

} // namespace
