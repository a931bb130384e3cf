// The 3-D passes drawn for one camera on Mesa: lighting, point-light shadows,
// overdraw, the turning sky, billboard particles and bloom. The tests share
// one framebuffer set, so the checks are grouped into a few tests.
#include "ResourcesForPasses.h"

namespace {

using passtest::FrameResult;
using passtest::kHeight;
using passtest::kWidth;
using passtest::LookingAt;
using passtest::PassFixture;
using passtest::Perspective;
using passtest::Pixel;

class ScenePassesGl : public PassFixture {};

TEST_F(ScenePassesGl, LitCubeDrawsTheSameInTwoFramesAndFarMeshesBehindAreCulled) {
    SetAmbient(0.0f);
    const QEL::_GUID blue = WriteMaterial(1, R"({"material_data": {"albedo_variable": {"x": 0.2, "y": 0.4, "z": 0.9}}})");
    const ecs::EntityId cube = AddMesh(Vector3(0, 0, 0), Vector3(1, 1, 1), blue);
    const ecs::EntityId light = AddLight(LightType::Point, Vector3(0, 0, 3));
    const PassCamera camera = Perspective(Vector3(0, 0, 5));

    const Pixel first = Frame(camera).Centre();
    const Pixel second = Frame(camera).Centre();
    EXPECT_EQ(first, second) << "the second frame draws what the first did";
    EXPECT_GT(first[2], 100) << "lit blue face";
    EXPECT_GT(first[2], first[1]);
    EXPECT_GT(first[1], first[0]);

    world.GetComponent<LightComponent>(light)->Active = false;
    const Pixel unlit = Frame(camera).Centre();
    EXPECT_LT(unlit[2], 10) << "no light and no ambient: dark";
    world.GetComponent<LightComponent>(light)->Active = true;

    // Behind the camera: 21 units is near (drawn), 23 is culled, 23 in the cone is drawn.
    struct Case {
        Vector3 cameraAt;
        Vector3 lookAt;
        bool drawn;
        const char* what;
    };
    const Case cases[] = {
        {{0, 0, 21}, {0, 0, 22}, true, "21 units away, behind"},
        {{0, 0, 23}, {0, 0, 24}, false, "23 units away, behind"},
        {{0, 0, 23}, {0, 0, 0}, true, "23 units away, ahead"},
    };
    for (const Case& c : cases) {
        Frame(LookingAt(c.cameraAt, c.lookAt));
        EXPECT_EQ(Groups().instance.empty(), !c.drawn) << c.what;
    }

    // An orthographic camera leaves the depth test at GREATER after its
    // overdraw pass; the next frame must still draw the cube.
    PassCamera ortho = camera;
    ortho.perspective = false;
    ortho.projection = Matrix4x4::Orthographic(-3.2f, 3.2f, -1.8f, 1.8f, 0.1f, 100.0f);
    const Pixel orthoFirst = Frame(ortho).Centre();
    const Pixel orthoSecond = Frame(ortho).Centre();
    EXPECT_GT(orthoFirst[2], 100);
    EXPECT_EQ(orthoFirst, orthoSecond);

    // A see-through hologram cube in front of an opaque one: drawn after it,
    // so the opaque cube shows through (drawn first, its depth would hide it).
    const QEL::_GUID hologram = WriteMaterial(6, R"({"useHologram": true,
        "material_data": {"albedo_variable": {"x": 0.0, "y": 1.0, "z": 1.0}}})");
    world.GetComponent<MeshComponent>(cube)->Material_id = hologram;
    world.GetComponent<MeshComponent>(cube)->CastShadows = false;
    const Pixel ghostAlone = Frame(camera).Centre();
    const ecs::EntityId behind = AddMesh(Vector3(0, 0, -2), Vector3(3, 3, 1), blue);
    const Pixel ghostOverCube = Frame(camera).Centre();
    EXPECT_GT(ghostAlone[1], ghostAlone[0]) << "the hologram's own colour";
    EXPECT_GT(ghostOverCube[2], ghostAlone[2] + 10) << "the blue cube behind shows through";
    world.GetComponent<MeshComponent>(behind)->Active = false;
    world.GetComponent<MeshComponent>(cube)->Material_id = blue;
    world.GetComponent<MeshComponent>(cube)->CastShadows = true;

    // A cube with no material under ambient light 1 and no light is lit by the ambient term.
    SetAmbient(1.0f);
    world.GetComponent<LightComponent>(light)->Active = false;
    world.GetComponent<MeshComponent>(cube)->Material_id = QEL::_GUID{};
    const Pixel ambient = Frame(camera).Centre();
    EXPECT_GT(ambient[0], 200) << "the material defaults give ao 1: not black";
    EXPECT_TRUE(testsupport::GlErrors().empty());
}

TEST_F(ScenePassesGl, PointShadowsDarkenTheFloorBehindTheCubeAndLightsFillTheirMatrices) {
    SetAmbient(0.0f);
    const QEL::_GUID grey = WriteMaterial(2, R"({"material_data": {"albedo_variable": {"x": 0.8, "y": 0.8, "z": 0.8}}})");
    AddPlane(Vector3(0, -1, 0), Vector3(20, 1, 20), grey);
    const ecs::EntityId cube = AddMesh(Vector3(0, 0, 0), Vector3(1, 1, 1), grey);
    AddLight(LightType::Point, Vector3(-3, 2, 0));
    const PassCamera camera = LookingAt(Vector3(0, 4, 7), Vector3(0, -1, 0));

    // The cube's shadow falls about (1.5, -1, 0); (-1.5, -1, 1.5) is lit beside it.
    const Vector3 behind(1.5f, -1.0f, 0.0f);
    const Vector3 beside(-1.5f, -1.0f, 1.5f);
    const FrameResult shadowed = Frame(camera);
    world.GetComponent<MeshComponent>(cube)->CastShadows = false;
    const FrameResult unshadowed = Frame(camera);
    const Pixel dark = shadowed.At(camera, behind);
    const Pixel lit = unshadowed.At(camera, behind);
    EXPECT_LT(dark[0] + 30, lit[0]) << "the floor behind the cube is in its shadow";
    EXPECT_EQ(shadowed.At(camera, beside), unshadowed.At(camera, beside)) << "beside the shadow nothing changes";
    EXPECT_GT(shadowed.At(camera, beside)[0], 60);
    EXPECT_EQ(passes.lastShadowDepthPasses, 1);

    // Six lights: 36 matrices in two depth passes, and the lit program told 6.
    for (int i = 0; i < 5; ++i)
        AddLight(LightType::Point, Vector3(static_cast<float>(i), 3, 0));
    Frame(camera);
    EXPECT_EQ(passes.activeLightCount, 6);
    EXPECT_EQ(passes.lightSpaceMatrices.size(), 36u);
    EXPECT_EQ(passes.lastShadowDepthPasses, 2);
    EXPECT_EQ(ProgramInt(ShaderMgr::kPBR, "NumberOfLights"), 6);

    // Every other call of the shadow pass does nothing.
    const int counter = passes.shadowPassCounter;
    passes.RenderShadowMaps(*world.archetypeMgr, camera, *frameBuffers, buffers, Groups().shadow, kWidth, kHeight);
    EXPECT_EQ(passes.shadowPassCounter, counter + 1);
    EXPECT_EQ(passes.lastShadowDepthPasses, 2);
    EXPECT_TRUE(testsupport::GlErrors().empty());
}

// An instance is shaded, and drawn into shadow faces, only for the lights
// whose range reaches it: the same picture, pixel for pixel, as with every
// light visited.
TEST_F(ScenePassesGl, LightsOutOfReachAreLeftOutWithoutChangingAPixel) {
    SetAmbient(0.05f);
    const QEL::_GUID grey = WriteMaterial(7, R"({"material_data": {"albedo_variable": {"x": 0.8, "y": 0.7, "z": 0.6}}})");
    AddPlane(Vector3(0, -1, 0), Vector3(20, 1, 20), grey);
    std::vector<ecs::EntityId> cubes;
    for (const float x : {-6.0f, 0.0f, 6.0f})
        cubes.push_back(AddMesh(Vector3(x, 0, 0), Vector3(1, 1, 1), grey));
    struct Lamp {
        Vector3 at;
        float range;
    };
    // The first reaches the left and middle cubes but not the right one, the
    // second only the right one, the third nothing at all.
    for (const Lamp lamp : {Lamp{{-3, 2, 0}, 6.0f}, Lamp{{6, 2, 1.5f}, 3.0f}, Lamp{{40, 2, 0}, 2.0f}})
        world.GetComponent<LightComponent>(AddLight(LightType::Point, lamp.at))->Range = lamp.range;
    const PassCamera camera = LookingAt(Vector3(0, 6, 12), Vector3(0, -1, 0));

    const FrameResult skipping = Frame(camera);
    ASSERT_EQ(passes.activeLightCount, 3);
    EXPECT_EQ(LightsReachingBox(passes.lights, 3, Vector3(5.5f, -0.5f, -0.5f), Vector3(6.5f, 0.5f, 0.5f)), 2u)
        << "the right cube: the second light alone";
    EXPECT_EQ(LightsReachingBox(passes.lights, 3, Vector3(-0.5f, -0.5f, -0.5f), Vector3(0.5f, 0.5f, 0.5f)), 1u);
    EXPECT_GT(skipping.At(camera, Vector3(6, 0.5f, 0.5f))[0], 40) << "the right cube is lit";
    EXPECT_GT(skipping.At(camera, Vector3(-6, 0.5f, 0.5f))[0], 40) << "the left cube is lit";

    const auto differing = [](const FrameResult& a, const FrameResult& b) {
        std::size_t n = 0;
        for (std::size_t i = 0; i < a.rgba.size(); ++i)
            n += a.rgba[i] != b.rgba[i] ? 1 : 0;
        return n;
    };
    passes.skipLightsOutOfReach = false;
    const FrameResult visitingAll = Frame(camera);
    passes.skipLightsOutOfReach = true;
    EXPECT_EQ(differing(skipping, visitingAll), 0u);

    // The right cube moves: only the second light's faces are drawn again,
    // and the picture is the one a full redraw gives.
    Frame(camera);
    EXPECT_EQ(passes.lastShadowPassRedrawn, 7u) << "the bits came back into use: every light";
    Frame(camera);
    EXPECT_EQ(passes.lastShadowPassRedrawn, 0u) << "nothing moved";
    *world.GetComponent<TransformComponent>(cubes[2]) =
        TransformComponent(Vector3(6.5f, 0, 0), Quaternion::Identity(), Vector3(1, 1, 1));
    const FrameResult moved = Frame(camera);
    EXPECT_EQ(passes.lastShadowPassRedrawn, 2u);
    passes.skipLightsOutOfReach = false;
    EXPECT_EQ(differing(moved, Frame(camera)), 0u);
    EXPECT_NE(differing(moved, skipping), 0u) << "the cube is seen where it moved to";
    passes.skipLightsOutOfReach = true;
    EXPECT_TRUE(testsupport::GlErrors().empty());
}

// The opaque groups' depth first, then each of their pixels shaded once: the
// same picture, pixel for pixel, as shading every fragment that passes the
// less-than test, with overlapping groups, a coplanar tie between two
// groups (the one drawn first keeps the pixel) and a see-through group (from
// it on, the groups are drawn as before).
TEST_F(ScenePassesGl, DepthPrePassShadesTheNearestPixelsWithoutChangingAPixel) {
    SetAmbient(0.1f);
    const char* colours[] = {R"({"x": 0.9, "y": 0.2, "z": 0.2})", R"({"x": 0.2, "y": 0.9, "z": 0.2})",
                             R"({"x": 0.2, "y": 0.2, "z": 0.9})", R"({"x": 0.9, "y": 0.9, "z": 0.2})"};
    std::vector<QEL::_GUID> materials;
    for (int i = 0; i < 4; ++i)
        materials.push_back(WriteMaterial(20 + i, std::string(R"({"material_data": {"albedo_variable": )") +
                                                      colours[i] + "}}"));
    AddPlane(Vector3(0, -1, 0), Vector3(20, 1, 20), materials[0]);
    AddPlane(Vector3(0, -1, 0), Vector3(6, 1, 6), materials[1]); // the tie: same plane, two groups
    for (int i = 0; i < 6; ++i)
        AddMesh(Vector3(static_cast<float>(i) - 2.5f, 0, static_cast<float>(-i)), Vector3(1.5f, 1.5f, 1.5f),
                materials[static_cast<std::size_t>(i % 4)]);
    world.GetComponent<LightComponent>(AddLight(LightType::Point, Vector3(-2, 3, 2)))->Range = 20.0f;
    const PassCamera camera = LookingAt(Vector3(0, 4, 8), Vector3(0, -1, -2));
    const auto differing = [](const FrameResult& a, const FrameResult& b) {
        std::size_t n = 0;
        for (std::size_t i = 0; i < a.rgba.size(); ++i)
            n += a.rgba[i] != b.rgba[i] ? 1 : 0;
        return n;
    };
    const auto compare = [&](const char* what) {
        passes.depthPrePass = false;
        const FrameResult shadedAll = Frame(camera);
        EXPECT_EQ(passes.lastDepthPrePassGroups, 0) << what;
        passes.depthPrePass = true;
        const FrameResult prePassed = Frame(camera);
        EXPECT_EQ(differing(shadedAll, prePassed), 0u) << what;
        EXPECT_GT(prePassed.At(camera, Vector3(0, -1, 1))[1], 40) << what << ": the floor is drawn";
        return passes.lastDepthPrePassGroups;
    };
    const int allOpaque = compare("opaque groups");
    EXPECT_EQ(allOpaque, static_cast<int>(Groups().instance.size())) << "every group is opaque";

    // A half see-through albedo map: its group and the ones after it are
    // drawn as before; opaque maps and maps without alpha do not stop it.
    struct Map {
        int channels;
        std::uint8_t alpha;
        bool opaque;
    };
    for (const Map map : {Map{3, 255, true}, Map{4, 255, true}, Map{4, 128, false}}) {
        const std::string path = TexturePath(30 + map.channels + map.alpha);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::vector<std::uint8_t> texels(4 * 4 * static_cast<std::size_t>(map.channels), 200);
        for (std::size_t i = 3; map.channels == 4 && i < texels.size(); i += 4)
            texels[i] = i == 7 ? map.alpha : 255; // one texel carries the alpha
        stbi_write_png(path.c_str(), 4, 4, map.channels, texels.data(), 4 * map.channels);
        const QEL::_GUID material = WriteMaterial(40 + map.channels + map.alpha,
                                                  R"({"albedo_map": ")" + path + R"("})");
        const Material_Instance* loaded = g_ResourceMgr.FindResource<Material_Instance>(material);
        ASSERT_NE(loaded, nullptr);
        const TextureResource* texture =
            g_ResourceMgr.FindResource<TextureResource>(loaded->GetTextureId(Material_Instance::Albedo));
        ASSERT_NE(texture, nullptr) << path;
        EXPECT_EQ(texture->IsOpaque(), map.opaque) << map.channels << " channels, alpha " << int{map.alpha};
        const ecs::EntityId cube = AddMesh(Vector3(1, 0.5f, 1), Vector3(1, 1, 1), material);
        const int prePassed = compare(map.opaque ? "an opaque map" : "a see-through map");
        if (map.opaque)
            EXPECT_EQ(prePassed, static_cast<int>(Groups().instance.size()));
        else
            EXPECT_LT(prePassed, static_cast<int>(Groups().instance.size()));
        world.GetComponent<MeshComponent>(cube)->Active = false;
    }
    EXPECT_TRUE(testsupport::GlErrors().empty());
}

// The shadow pass makes storage for one cube map per gathered light, growing
// it when lights are added, and clears (and draws) only their faces: a face
// beyond them keeps what it held, frame after frame.
TEST_F(ScenePassesGl, ShadowStorageFollowsTheLightsAndOnlyTheirFacesAreCleared) {
    testing::internal::CaptureStdout();
    FrameBufferMgr own; // storage from no earlier test
    testing::internal::GetCapturedStdout();
    const DepthFrameBuffer_Sampler_CubemapArray& shadows = own.GetShadowCubemaps();
    const InstanceGroups noCasters;
    const PassCamera camera = Perspective(Vector3(0, 0, 5));
    const auto shadowFrame = [&] { // the pass runs on every other call
        for (int i = 0; i < 2; ++i)
            passes.RenderShadowMaps(*world.archetypeMgr, camera, own, buffers, noCasters, kWidth, kHeight);
    };
    const auto depthOfFace = [&](int face) {
        float depth = -1.0f;
        glGetTextureSubImage(shadows.GetTexture(), 0, 7, 9, face, 1, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT,
                             sizeof depth, &depth);
        return depth;
    };
    const auto setFaces = [&](int first, int count, float depth) {
        glClearTexSubImage(shadows.GetTexture(), 0, 0, 0, first, 1024, 1024, count, GL_DEPTH_COMPONENT, GL_FLOAT,
                           &depth);
    };

    shadowFrame();
    EXPECT_FALSE(shadows.HasStorage()) << "no light, no cube map";
    EXPECT_EQ(shadows.GetLastClearedFaces(), 0);

    std::vector<ecs::EntityId> lights{AddLight(LightType::Point, Vector3(-3, 2, 0))};
    shadowFrame();
    EXPECT_EQ(shadows.GetCapacity(), 1);
    EXPECT_EQ(shadows.GetLastClearedFaces(), 6);
    GLint layers = 0;
    glGetTextureLevelParameteriv(shadows.GetTexture(), 0, GL_TEXTURE_DEPTH, &layers);
    EXPECT_EQ(layers, 6) << "storage for one cube map";
    // Nothing changed: the faces are kept as they are, not drawn again.
    setFaces(0, 6, 0.25f);
    shadowFrame();
    EXPECT_FALSE(passes.lastShadowPassRedrawn);
    EXPECT_NEAR(depthOfFace(0), 0.25f, 1e-5f) << "the same light and casters: kept";
    // The light moved: its faces are cleared and drawn again.
    world.GetComponent<TransformComponent>(lights[0])->Position = Vector3(-3, 2.5f, 0);
    shadowFrame();
    EXPECT_TRUE(passes.lastShadowPassRedrawn);
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(depthOfFace(face), 1.0f) << "face " << face << " cleared";

    struct Added {
        int lights;
        int capacity;
    };
    for (const Added added : {Added{2, 2}, {3, 3}}) {
        lights.push_back(AddLight(LightType::Point, Vector3(static_cast<float>(added.lights), 3, 0)));
        shadowFrame();
        EXPECT_EQ(shadows.GetCapacity(), added.capacity) << added.lights << " lights";
        EXPECT_EQ(shadows.GetLastClearedFaces(), added.lights * 6) << added.lights << " lights";
        EXPECT_TRUE(glCheckNamedFramebufferStatus(shadows.GetId(), GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE);
    }

    // Three lights in storage for exactly three: the storage stays as it is
    // over frames (never per frame); the lights' faces are cleared.
    setFaces(0, 18, 0.25f);
    const uint64_t storage = shadows.GetStorageId();
    for (int frame = 0; frame < 3; ++frame) {
        for (const ecs::EntityId light : lights) // moved: drawn again
            world.GetComponent<TransformComponent>(light)->Position.z = static_cast<float>(frame + 1);
        shadowFrame();
    }
    EXPECT_EQ(shadows.GetStorageId(), storage);
    glGetTextureLevelParameteriv(shadows.GetTexture(), 0, GL_TEXTURE_DEPTH, &layers);
    EXPECT_EQ(layers, 18) << "storage for three cube maps";
    EXPECT_EQ(depthOfFace(0), 1.0f);
    EXPECT_EQ(depthOfFace(17), 1.0f);

    // Fewer lights keep the storage; only the remaining light's faces are cleared.
    world.GetComponent<LightComponent>(lights[1])->Active = false;
    world.GetComponent<LightComponent>(lights[2])->Active = false;
    world.GetComponent<TransformComponent>(lights[0])->Position = Vector3(-3, 2, 0);
    setFaces(0, 18, 0.25f);
    shadowFrame();
    EXPECT_EQ(shadows.GetCapacity(), 3);
    EXPECT_EQ(shadows.GetLastClearedFaces(), 6);
    EXPECT_EQ(depthOfFace(5), 1.0f);
    // (the array's depth format holds 0.25 to about 1e-7)
    EXPECT_NEAR(depthOfFace(6), 0.25f, 1e-5f) << "a face of no light is not cleared";
    EXPECT_NEAR(depthOfFace(17), 0.25f, 1e-5f);
    EXPECT_TRUE(testsupport::GlErrors().empty());
}

TEST_F(ScenePassesGl, OverdrawSkyParticlesAndBloom) {
    SetAmbient(0.3f);
    const QEL::_GUID white = WriteMaterial(3, R"({})");
    AddMesh(Vector3(0, 0, 0), Vector3(1, 1, 1), white);
    AddOverdrawMesh(Vector3(0, 0, -3), Vector3(4, 4, 1), white, Color{1.0f, 0.0f, 1.0f, 1.0f});
    AddLight(LightType::Point, Vector3(0, 1, 4));
    const PassCamera camera = Perspective(Vector3(0, 0, 5));

    const FrameResult frame = Frame(camera);
    EXPECT_EQ(frame.Centre(), (Pixel{255, 0, 255, 255})) << "overdraw colour where the big cube is hidden";
    const Pixel edge = frame.At(camera, Vector3(1.6f, 0.0f, -2.5f));
    EXPECT_NE(edge, (Pixel{255, 0, 255, 255})) << "where it is seen it is lit as usual";
    EXPECT_GT(edge[0], 40);

    // The sky turns only while the ship moves: 0.2 degrees a pass, 1.6 speeding.
    const ecs::EntityId ship = AddShipMove(true, false);
    passes.skyboxRotation = Vector3(0, 0, 0);
    for (int i = 0; i < 50; ++i)
        passes.RenderSkybox(*world.archetypeMgr, camera);
    EXPECT_NEAR(passes.skyboxRotation.y, 10.0f, 1e-3f);
    world.GetComponent<EnvironmentMapMoveComponent>(ship)->ShipSpeeding = true;
    passes.skyboxRotation = Vector3(0, 0, 0);
    for (int i = 0; i < 50; ++i)
        passes.RenderSkybox(*world.archetypeMgr, camera);
    EXPECT_NEAR(passes.skyboxRotation.y, 80.0f, 1e-3f);
    for (int i = 0; i < 200; ++i)
        passes.RenderSkybox(*world.archetypeMgr, camera);
    EXPECT_NEAR(passes.skyboxRotation.y, 40.0f, 1e-2f) << "400 degrees wrap to 40";
    PassCamera ortho = camera;
    ortho.perspective = false;
    passes.RenderOverdraw(ortho, Groups().overdraw);
    passes.RenderSkybox(*world.archetypeMgr, ortho);
    GLint depthFunc = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    EXPECT_EQ(depthFunc, GL_GREATER) << "an orthographic camera draws no sky";
    EXPECT_NEAR(passes.skyboxRotation.y, 40.0f, 1e-2f);
    const Pixel sky = Frame(camera).At(camera, Vector3(-3.0f, 2.5f, -10.0f));
    EXPECT_GT(sky[0] + sky[1] + sky[2], 0) << "the star field behind everything";

    // One billboard particle at a fixed step and seed, in front of the cubes.
    HideMeshes();
    SeedRandomEngine(7u);
    const QEL::_GUID sprite = WriteWhiteTexture(4);
    const ecs::EntityId emitter = AddEmitter(Vector3(0, 0, 2), sprite);
    world.GetComponent<ParticleSystemComponent>(emitter)->MinParticleColor = Color{1.0f, 0.0f, 0.0f, 1.0f};
    world.GetComponent<ParticleSystemComponent>(emitter)->MaxParticleColor = Color{1.0f, 0.0f, 0.0f, 1.0f};
    const Pixel spark = Frame(camera).Centre();
    EXPECT_EQ(spark, (Pixel{255, 0, 0, 255})) << "the sprite times the particle's colour";

    // Mesh particles join the instance groups of their model and material.
    ParticleSystemComponent& sparks = *world.GetComponent<ParticleSystemComponent>(emitter);
    sparks.renderMode = 1;
    sparks.MeshID = CubeId();
    sparks.MaterialID = white;
    sparks.ParticleRotation = Vector3(0.0f, 90.0f, 0.0f);
    Frame(camera);
    const InstanceGroupKey meshKey{white, g_ResourceMgr.FindResource<ModelResource>(CubeId())};
    ASSERT_EQ(Groups().instance.count(meshKey), 1u);
    const auto& records = Groups().instance.at(meshKey);
    ASSERT_EQ(records.size(), 2u) << "the particles of two frames' bursts (they never age at a zero step)";
    EXPECT_EQ(records[1].model.m32, 2.0f) << "at the emitter";
    EXPECT_NEAR(records[0].model.m00, 0.01f, 1e-6f) << "scaled by 0.01";
    EXPECT_NEAR(std::abs(records[1].model.m02), 0.01f, 1e-6f) << "the new one turned 90 degrees about y";
    sparks.renderMode = 0;

    // Bloom: an emissive cube brightens the pixels around it; a dark corner stays dark.
    world.GetComponent<ParticleSystemComponent>(emitter)->active = false;
    const QEL::_GUID glow = WriteMaterial(5, R"({"emission_map": ")" + TexturePath(4) +
                                                 R"(", "material_data": {"emission_variable": 4.0}})");
    AddMesh(Vector3(0, 0, 0), Vector3(1, 1, 1), glow);
    const PassCamera near = Perspective(Vector3(0, 0, 4));
    SetAmbient(0.0f);
    const FrameResult plain = Frame(near);
    const Vector3 around(0.53f, 0.0f, 0.5f); // a few pixels past the right edge
    const Pixel before = plain.At(near, around);
    passes.RenderBloom(*frameBuffers, cameraFb);
    const FrameResult bloomed = Read();
    const Pixel after = bloomed.At(near, around);
    EXPECT_GT(after[0], before[0] + 10) << "bloom spreads the glow past the cube's edge";
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(bloomed.Corner()[static_cast<std::size_t>(c)], plain.Corner()[static_cast<std::size_t>(c)], 3)
            << "a dark corner stays dark";
    EXPECT_EQ(bloomed.Centre()[3], 255);
    EXPECT_TRUE(testsupport::GlErrors().empty());
}

// A framebuffer's colours as it holds them (half floats, read exactly).
std::vector<float> Values(GLuint framebuffer, int width, int height) {
    std::vector<float> values(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, values.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return values;
}

std::size_t Differing(const std::vector<float>& a, const std::vector<float>& b) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        n += a[i] != b[i] ? 1 : 0;
    return n;
}

// The bloom's opaque steps drawn unblended, and its sum made by the blend in
// the camera's framebuffer, give the picture, value for value, that every
// step blended and the picture read back from an exact copy give. The copy
// as it was read (filtered) moved a value by a half-float step here and there;
// a copy of another size (the main buffer before it follows the window)
// stretched the picture there and back.
TEST_F(ScenePassesGl, BloomWithoutACopyOfThePictureChangesNoValue) {
    SetAmbient(0.2f);
    const QEL::_GUID grey = WriteMaterial(8, R"({"material_data": {"albedo_variable": {"x": 0.6, "y": 0.6, "z": 0.6}}})");
    WriteWhiteTexture(4);
    const QEL::_GUID glow = WriteMaterial(9, R"({"emission_map": ")" + TexturePath(4) +
                                                 R"(", "material_data": {"emission_variable": 3.0}})");
    AddPlane(Vector3(0, -1, 0), Vector3(20, 1, 20), grey);
    AddMesh(Vector3(-1.5f, 0, 0), Vector3(1, 1, 1), grey);
    AddMesh(Vector3(1.0f, 0, -1), Vector3(1, 1, 1), glow);
    AddLight(LightType::Point, Vector3(0, 2, 2));
    const PassCamera camera = LookingAt(Vector3(0, 2, 6), Vector3(0, 0, 0));

    struct Bloomed {
        std::vector<float> picture;
        std::vector<float> level0;
    };
    const auto bloomed = [&](bool lean) {
        Frame(camera);
        passes.leanBloom = lean;
        passes.RenderBloom(*frameBuffers, cameraFb);
        passes.leanBloom = true;
        return Bloomed{Values(frameBuffers->GetCamera(cameraFb)->GetId(), kWidth, kHeight),
                       Values(frameBuffers->GetBloom(0)->GetId(), 960, 540)};
    };
    const auto filterOfTheCopy = [&](GLint filter) {
        const GLuint copy = frameBuffers->GetMain().GetColorTexture();
        glTextureParameteri(copy, GL_TEXTURE_MIN_FILTER, filter);
        glTextureParameteri(copy, GL_TEXTURE_MAG_FILTER, filter);
    };
    Frame(camera);
    const std::vector<float> plain = Values(frameBuffers->GetCamera(cameraFb)->GetId(), kWidth, kHeight);
    frameBuffers->ResizeMain(kWidth, kHeight);
    const Bloomed lean = bloomed(true);
    filterOfTheCopy(GL_NEAREST);
    const Bloomed copied = bloomed(false);
    filterOfTheCopy(GL_LINEAR);
    EXPECT_EQ(Differing(lean.level0, copied.level0), 0u) << "the bloom chain";
    EXPECT_EQ(Differing(lean.picture, copied.picture), 0u) << "the picture with its bloom";
    EXPECT_GT(Differing(lean.picture, plain), 10000u) << "the bloom brightens the picture around the glowing cube";
    for (std::size_t i = 3; i < lean.picture.size(); i += 4)
        ASSERT_EQ(lean.picture[i], 1.0f) << "opaque";

    const Bloomed filtered = bloomed(false);
    EXPECT_LT(Differing(filtered.picture, lean.picture), lean.picture.size() / 100) << "a step here and there";
    frameBuffers->ResizeMain(FrameBufferMgr::kMainSize, FrameBufferMgr::kMainSize);
    EXPECT_GT(Differing(bloomed(false).picture, lean.picture), lean.picture.size() / 10) << "stretched";
    EXPECT_TRUE(testsupport::GlErrors().empty());
}

} // namespace
