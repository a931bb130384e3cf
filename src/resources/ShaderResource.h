#pragma once

#include "core/math/Color.h"
#include "core/math/Matrix4x4.h"
#include "core/math/Vector2.h"
#include "core/math/Vector3.h"
#include "core/math/Vector4.h"

#include <GL/glew.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// One linked GL program built from shader source files, with a cache of
// uniform locations and typed setters. A stage that fails to compile falls
// back to "Resources/Shaders/Default.vs" or "Resources/Shaders/Default.fs"
// (the geometry stage has none); every failure is printed on standard error
// and nothing throws. Main thread only, with the OpenGL context current.
class ShaderResource {
public:
    static constexpr const char* kFallbackVertexPath = "Resources/Shaders/Default.vs";
    static constexpr const char* kFallbackFragmentPath = "Resources/Shaders/Default.fs";

    // Paths in this order; the geometry path may be empty.
    ShaderResource(const std::string& fragmentPath, const std::string& vertexPath,
                   const std::string& geometryPath);
    // The same, with `fragmentDefines` (lines such as "#define NAME 1\n")
    // put right after the fragment source's first line, its #version.
    ShaderResource(const std::string& fragmentPath, const std::string& vertexPath, const std::string& geometryPath,
                   const std::string& fragmentDefines);
    ~ShaderResource();
    ShaderResource(const ShaderResource&) = delete;
    ShaderResource& operator=(const ShaderResource&) = delete;

    // Standard alpha blending on, then the program in use. A program that did
    // not link is never put in use (GL refuses it, and every uniform set and
    // draw after would fail again): no program is, nothing is drawn until a
    // linked one is used, and the first such use says so in one line.
    void Use();
    // False while the program last put in use by Use is one that did not
    // link; the draw calls check it.
    static bool InUseCanDraw();

    // Cached per name, -1 included; a name the program lacks is warned about
    // once. A program that did not link has no uniforms (-1, no warning), and
    // the setters leave it alone.
    GLint GetUniformLocation(const std::string& name);

    // Setters act on the program in use; they do not call Use.
    void SetFloat(const std::string& name, float value);
    void SetInt(const std::string& name, int32_t value);
    void SetVec2(const std::string& name, const Vector2& value);
    void SetVec3(const std::string& name, const Vector3& value);
    void SetVec4(const std::string& name, float x, float y, float z, float w);
    void SetVec4(const std::string& name, const Vector4& value) { SetVec4(name, value.x, value.y, value.z, value.w); }
    void SetVec4(const std::string& name, const Color& value) { SetVec4(name, value.r, value.g, value.b, value.a); }
    void SetMat4(const std::string& name, const Matrix4x4& value);

    // The steps of construction. A file that is there but is no regular file
    // or is over its limit gets one line naming it and gives no source; its
    // stage is then not compiled (the fallback takes its place).
    std::string LoadShaderFile(const std::string& path);
    GLuint CompileShader(GLenum stage, const std::string& source);
    GLuint LinkProgram(const std::string& vertexSource, const std::string& fragmentSource,
                       const std::string& geometrySource);

    GLuint GetProgram() const { return m_Program; }
    // False when the program failed to link (it then draws nothing useful).
    bool IsLinked() const { return m_Linked; }
    const std::string& GetVertexPath() const { return m_VertexPath; }
    const std::string& GetFragmentPath() const { return m_FragmentPath; }

private:
    std::string m_VertexPath;
    std::string m_FragmentPath;
    GLuint m_Program = 0;
    std::unordered_map<std::string, GLint> m_UniformLocations;
    bool m_Linked = false;
    bool m_SaidUnlinked = false;
    // Only while the constructor runs, to name a failing geometry stage.
    std::string m_GeometryPath;
    // Only while the constructor runs: the stage files LoadShaderFile refused.
    std::vector<std::string> m_Refused;
    bool Refused(const std::string& path) const;
};
