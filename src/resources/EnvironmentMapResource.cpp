#include "resources/EnvironmentMapResource.h"

#include "platform/GLContext.h"
#include "platform/GLError.h"
#include "platform/RegularFile.h"
#include "resources/TextureResource.h"

#include <stb/stb_image.h>

#include <iostream>
#include <string>
#include <utility>

EnvironmentMapResource::EnvironmentMapResource(std::string path, QEL::_GUID id)
    : Resource(std::move(path), id) {}

GLuint EnvironmentMapResource::GetCubeMap() const {
    if (!m_Built) {
        m_Built = true;
        m_CubeMap = LoadCubeMap();
    }
    return m_CubeMap;
}

EnvironmentMapResource::~EnvironmentMapResource() {
    // Without a current context the texture went with it; GL must not be called.
    if (m_CubeMap != 0 && platform::CurrentGLContext() != nullptr) {
        CheckGLError();
        glDeleteTextures(1, &m_CubeMap);
    }
    m_CubeMap = 0;
}

GLuint EnvironmentMapResource::LoadCubeMap() {
    GLuint cubeMap = 0;
    CheckGLError();
    glGenTextures(1, &cubeMap);
    CheckGLError();
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMap);

    // Rows are packed as decoded: an RGB row of odd width is not a multiple of 4.
    GLint alignment = 4;
    CheckGLError();
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    CheckGLError();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The faces are uploaded as RGB, so the decoder is asked for exactly three
    // channels; all six faces share the one decoded image.
    // A face that is there but refused or damaged is named once, with why; a
    // missing one once per face.
    int width = 0;
    int height = 0;
    int channels = 0;
    std::string bytes, why;
    const platform::FileRead read = platform::ReadFileOfKind(kFaceImagePath, platform::kSkyFaceFile, bytes);
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    stbi_uc* pixels = nullptr;
    if (read == platform::FileRead::Read) {
        if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0)
            why = " (no image stb_image decodes)";
        else if (why = ImageSideRefusal(width, height, TextureResource::kMaxImageSide); why.empty())
            pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 3);
        else
            why = " (" + why.substr(1) + ")";
        if (pixels == nullptr && why.empty())
            why = " (it does not decode)";
    }
    const bool loaded = pixels != nullptr;
    if (!loaded && read == platform::FileRead::Read)
        std::cout << (std::string("Cubemap texture failed to load at path: ") + kFaceImagePath + why + "\n");
    for (GLenum face = 0; face < 6; ++face) {
        if (loaded) {
            CheckGLError();
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                         pixels);
        } else if (read == platform::FileRead::Missing) {
            std::cout << (std::string("Cubemap texture failed to load at path: ") + kFaceImagePath + "\n");
        }
    }
    stbi_image_free(pixels);
    CheckGLError();
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);

    // No mip-maps: the minification filter is GL_LINEAR, so only level 0 is
    // ever sampled (a software rasteriser would compile blit shaders for them).
    const std::pair<GLenum, GLint> parameters[] = {{GL_TEXTURE_MIN_FILTER, GL_LINEAR},
                                                   {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
                                                   {GL_TEXTURE_WRAP_S, GL_REPEAT},
                                                   {GL_TEXTURE_WRAP_T, GL_REPEAT},
                                                   {GL_TEXTURE_WRAP_R, GL_REPEAT}};
    for (const auto& [name, value] : parameters) {
        CheckGLError();
        glTexParameteri(GL_TEXTURE_CUBE_MAP, name, value);
    }
    return cubeMap;
}
