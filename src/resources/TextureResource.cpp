#include "resources/TextureResource.h"

#include "platform/GLContext.h"
#include "platform/Path.h"
#include "platform/GLError.h"
#include "platform/RegularFile.h"
#include "resources/DdsFile.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct UploadFormat {
    GLint internalFormat;
    GLenum clientFormat;
    int channels; // what the decoder is asked for, so the pixels match the client format
};

UploadFormat FormatFor(int channels) {
    switch (channels) {
    case 1:
        return {GL_RED, GL_RED, 1};
    case 2:
        return {GL_RG8, GL_RG, 2};
    case 3:
        return {GL_RGB8, GL_RGB, 3};
    case 4:
        return {GL_RGBA8, GL_RGBA, 4};
    default:
        return {GL_RGBA, GL_RGBA, 4};
    }
}

// The extension of the last path component, from its last ".".
std::string Extension(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    return path.substr(dot);
}

// The largest side a decoded image may claim: what GL takes, and never more
// than kMaxImageSide.
int LargestImageSide() {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    return largest > 0 ? std::min(static_cast<int>(largest), TextureResource::kMaxImageSide)
                       : TextureResource::kMaxImageSide;
}

// The size a PNG's header claims: the decoder refuses to even describe an
// image whose pixels would not fit its budget, and the line should still
// say what the file claims. False for a file that is no PNG.
bool PngHeaderSize(const std::string& bytes, int& width, int& height) {
    static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR";
    if (bytes.size() < 24 || bytes.compare(0, 16, kSignature, 16) != 0)
        return false;
    const auto side = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<std::uint8_t>(bytes[at + i]);
        return static_cast<int>(std::min<std::uint32_t>(v, 0x7fffffffu));
    };
    width = side(16);
    height = side(20);
    return true;
}

} // namespace

std::string ImageSideRefusal(int width, int height, int largest) {
    const bool wide = width > largest, tall = height > largest;
    if (!wide && !tall)
        return {};
    const char* which = wide && tall ? "both its width and its height are" : wide ? "its width is" : "its height is";
    return " Its header claims " + std::to_string(width) + " x " + std::to_string(height) + " pixels; " + which +
           " more than the " + std::to_string(largest) + " pixels a side may have.";
}

TextureResource::TextureResource(std::string path, QEL::_GUID id) : Resource(path, id), m_Path(std::move(path)) {
    if (m_Path.empty()) {
        return;
    }
    if (Extension(m_Path) == ".dds") {
        LoadDDS();
    } else {
        CreateTexture();
    }
}

TextureResource::~TextureResource() {
    std::cerr << "Deleting TextureResource " << m_Path << "\n";
    // Without a current context the texture went with it; GL must not be called.
    if (m_TextureId != 0 && platform::CurrentGLContext() != nullptr) {
        glDeleteTextures(1, &m_TextureId);
    }
    std::cerr << "TextureResource deleted successfully\n";
    m_TextureId = 0;
}

void TextureResource::Bind(unsigned unit) const { BindTexture2D(m_TextureId, unit); }

void TextureResource::CreateTexture() {
    stbi_set_flip_vertically_on_load(0);
    CheckGLError();
    glGenTextures(1, &m_TextureId);
    CheckGLError();
    glBindTexture(GL_TEXTURE_2D, m_TextureId);

    // The header is read first: an image that claims more pixels than a
    // texture may have is refused before anything is decoded or allocated.
    // The decoder is asked for exactly the channels the upload format names.
    std::string bytes;
    const platform::FileRead read = platform::ReadFileOfKind(m_Path, platform::kTextureFile, bytes);
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size()); // the kind's limit keeps it far below INT_MAX
    stbi_uc* pixels = nullptr;
    std::string refusal;
    int width = 0, height = 0, channels = 0;
    if (read == platform::FileRead::Read && stbi_info_from_memory(data, length, &width, &height, &channels) != 0) {
        refusal = ImageSideRefusal(width, height, LargestImageSide());
        if (refusal.empty()) {
            int decodedChannels = 0;
            pixels = stbi_load_from_memory(data, length, &width, &height, &decodedChannels, FormatFor(channels).channels);
        }
    }
    if (pixels == nullptr && read == platform::FileRead::Read && refusal.empty()) {
        int claimedWidth = 0, claimedHeight = 0;
        if (PngHeaderSize(bytes, claimedWidth, claimedHeight))
            refusal = ImageSideRefusal(claimedWidth, claimedHeight, LargestImageSide());
        if (refusal.empty())
            if (const char* why = stbi_failure_reason(); why != nullptr && *why != '\0')
                refusal = std::string(" The decoder says \"") + why + "\".";
    }
    if (pixels == nullptr) {
        // A refused file has had its line.
        if (read != platform::FileRead::Refused)
            std::cerr << "ERROR: Couldn't create texture " << m_Path << "!" << refusal << std::endl;
        LoadFailed = true;
        m_Path.clear();
        m_ChannelCount = 0;
        m_Width = m_Height = 0;
    } else {
        m_Width = width;
        m_Height = height;
        m_ChannelCount = channels;
    }
    const UploadFormat format = FormatFor(m_ChannelCount);
    m_PixelFormat = format.clientFormat;
    if (pixels != nullptr) {
        m_Opaque = true;
        if (format.channels == 4) {
            const std::size_t texels = static_cast<std::size_t>(m_Width) * static_cast<std::size_t>(m_Height);
            for (std::size_t i = 0; i < texels && m_Opaque; ++i)
                m_Opaque = pixels[i * 4 + 3] == 255;
        }
    }

    const std::pair<GLenum, GLint> parameters[] = {{GL_TEXTURE_MIN_FILTER, GL_LINEAR},
                                                   {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
                                                   {GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE},
                                                   {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE}};
    for (const auto& [name, value] : parameters) {
        CheckGLError();
        glTexParameteri(GL_TEXTURE_2D, name, value);
    }

    // An image that did not decode leaves the texture without storage.
    if (pixels != nullptr) {
        // Rows are packed as decoded (an RGB row of odd width is not a multiple of 4).
        GLint alignment = 4;
        CheckGLError();
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        CheckGLError();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        CheckGLError();
        glTexImage2D(GL_TEXTURE_2D, 0, format.internalFormat, m_Width, m_Height, 0, format.clientFormat,
                     GL_UNSIGNED_BYTE, pixels);
        CheckGLError();
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        CheckGLError();
        // No mip-maps: the minification filter is GL_LINEAR, so only level 0
        // is ever sampled, and on a software rasteriser every glGenerateMipmap
        // compiles blit shaders (most of the start-up time before the menu).
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    stbi_image_free(pixels);
}

void TextureResource::LoadDDS() {
    std::string text;
    const platform::FileRead read = platform::ReadFileOfKind(m_Path, platform::kTextureFile, text);
    DdsImage image;
    if (read != platform::FileRead::Read ||
        !ParseDds(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), image)) {
        if (read != platform::FileRead::Refused)
            std::cerr << "ERROR: Couldn't create texture " << m_Path << "!"
                      << (read == platform::FileRead::Read ? " It is no DXT1, DXT3 or DXT5 DDS file." : "")
                      << std::endl;
        LoadFailed = true;
        return;
    }
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    glGenTextures(1, &m_TextureId);
    if (m_TextureId == 0) {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, m_TextureId);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(image.levels.size()) - 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    m_Width = static_cast<int>(image.width);
    m_Height = static_cast<int>(image.height);
    const std::uint8_t* levelData = bytes.data() + kDdsHeaderBytes;
    for (std::size_t level = 0; level < image.levels.size(); ++level) {
        const DdsLevel& l = image.levels[level];
        glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), image.internalFormat,
                               static_cast<GLsizei>(l.width), static_cast<GLsizei>(l.height), 0,
                               static_cast<GLsizei>(l.size), levelData + l.offset);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(image.levels.size()) - 1);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void BindTexture2D(GLuint textureId, unsigned unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    CheckGLError();
    glBindTexture(GL_TEXTURE_2D, textureId);
}

void UnbindTexture2D() {
    CheckGLError();
    glBindTexture(GL_TEXTURE_2D, 0);
}
