#pragma once

#include "components/Resource.h"

#include <GL/glew.h>

#include <string>

// One two-dimensional GL texture made from one image file: a DXT-compressed
// DDS file when the path's extension is exactly ".dds", otherwise any image
// stb_image decodes (rows uploaded top first). Made in the constructor and
// deleted in the destructor, both on the main thread with the context current.
class TextureResource : public Resource {
public:
    // A decoded image whose header claims a side longer than this (or than
    // GL's largest texture) is refused unread.
    static constexpr int kMaxImageSide = 8192;

    // An image stb_image cannot decode, one whose header claims too many
    // pixels (saying which side), a path that is no regular file or is over
    // its limit: one line naming the file, and the texture has no storage
    // (0 x 0) and is not reported as loaded.
    TextureResource(std::string path, QEL::_GUID id);
    // Prints "Deleting TextureResource <path>" and "TextureResource deleted
    // successfully" on standard error around deleting the texture.
    ~TextureResource() override;

    // Binds the texture to GL_TEXTURE0 + unit.
    void Bind(unsigned unit) const;

    GLuint GetTextureId() const { return m_TextureId; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    // Decoded images only: channels in the file and the client format uploaded.
    int GetChannelCount() const { return m_ChannelCount; }
    GLenum GetPixelFormat() const { return m_PixelFormat; }
    // True when every texel's alpha is 1: a decoded image without an alpha
    // channel, or one whose alpha bytes are all 255. False for a DDS file
    // (its blocks are not read for it) and for an image that did not decode.
    bool IsOpaque() const { return m_Opaque; }
    // The file the texture was made from; empty when it could not be decoded.
    const std::string& GetPath() const { return m_Path; }

private:
    void CreateTexture();
    void LoadDDS();

    GLenum m_Target = GL_TEXTURE_2D;
    GLuint m_TextureId = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_ChannelCount = 0;
    GLenum m_PixelFormat = 0;
    bool m_Opaque = false;
    std::string m_Path;
};

// The words after "ERROR: Couldn't create texture <path>!" for an image whose
// header claims a side longer than `largest`, saying which side; empty when
// neither is.
std::string ImageSideRefusal(int width, int height, int largest);

// Binds a bare GL texture name to GL_TEXTURE0 + unit.
void BindTexture2D(GLuint textureId, unsigned unit);
// Unbinds GL_TEXTURE_2D on the active unit.
void UnbindTexture2D();
