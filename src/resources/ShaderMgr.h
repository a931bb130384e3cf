#pragma once

#include "resources/ShaderResource.h"

#include <cstdint>
#include <string>

// The process-wide registry of the program's shader programs, handed out by
// id to the render passes. Empty until Init; Release destroys every program
// while the OpenGL context still exists (shut-down calls it before the
// context goes), so nothing is left for process exit.
class ShaderMgr {
public:
    enum Id : int32_t {
        kDefaultScreen = 0,
        kPBR = 1,
        kPrefilterBloom = 2,
        kDownsample = 3,
        kUpsample = 4,
        kHologram = 5,
        kFontRenderer = 6,
        kSprite = 7,
        kEquirectangularToCubemap = 8,
        kSkybox = 9,
        kShadowmapDepth = 10,
        kDepthDebug = 11,
        kDebugDraw = 12,
        kGridFloor = 13,
        kGrid2D = 14,
        kParticle = 15,
    };
    static constexpr int kProgramCount = 16;

    // Builds the sixteen programs and sets their start-up uniforms.
    static void Init();
    // Builds a program under `id`; when the id is taken the new program is
    // destroyed again and the first one stays.
    static void AddShader(int32_t id, const std::string& fragmentPath, const std::string& vertexPath,
                          const std::string& geometryPath);
    // Null for an id that holds no program.
    static ShaderResource* GetShader(int32_t id);
    // A build of program `id` from its own files with `fragmentDefines` put
    // after the fragment source's #version line (a specialised program, such
    // as a sprite program without the effects a batch does not use), made on
    // first use with the id's start-up uniforms and kept until Release. Null
    // before Init, or for an id that holds no program.
    static ShaderResource* GetVariant(int32_t id, const std::string& fragmentDefines);
    static std::size_t Count();
    // Destroys every program (in id order), printing their lines.
    static void Release();
};
