/*
 * Turns shader source files into one linked OpenGL program and sets its uniforms. The constructor
 * loads the sources, and LinkProgram compiles them, puts fallback files in place of a vertex or
 * fragment stage that gave no shader, and records the outcome in m_Linked. Later calls depend on
 * that flag: Use binds the program or none at all, and the setters do nothing when linking failed.
 * Since the setters write to the bound program, Use must come before them.
 */
#include "resources/ShaderResource.h"

#include "platform/GLContext.h"
#include "platform/Path.h"
#include "platform/GLError.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <iostream>
#include <vector>

namespace {

const char* StageName(GLenum stage) {
    switch (stage) {
    case GL_VERTEX_SHADER:
        return "vertex";
    case GL_GEOMETRY_SHADER:
        return "geometry";
    default:
        return "fragment";
    }
}

} // namespace

ShaderResource::ShaderResource(const std::string& fragmentPath, const std::string& vertexPath,
                               const std::string& geometryPath)
    : ShaderResource(fragmentPath, vertexPath, geometryPath, std::string()) {}

ShaderResource::ShaderResource(const std::string& fragmentPath, const std::string& vertexPath,
                               const std::string& geometryPath, const std::string& fragmentDefines)
    : m_VertexPath(vertexPath), m_FragmentPath(fragmentPath), m_GeometryPath(geometryPath) {
    const std::string geometrySource = LoadShaderFile(geometryPath);
    std::string fragmentSource = LoadShaderFile(fragmentPath);
    if (!fragmentDefines.empty()) {
        // GLSL wants #version ahead of other code, so the defines go after the first line break:
        // with "#version 330 core\n" the break is at index 17 and the text goes in at 18. The
        // first line is taken to be the #version line without a check. The defines need their own
        // closing line break, or they run into the next source line.
        const std::size_t afterVersion = fragmentSource.find('\n');
        fragmentSource.insert(afterVersion == std::string::npos ? fragmentSource.size() : afterVersion + 1,
                              fragmentDefines);
    }
    const std::string vertexSource = LoadShaderFile(vertexPath);
    m_Program = LinkProgram(vertexSource, fragmentSource, geometrySource);
    // The geometry path and the list of refused files serve only while building, for error
    // messages and the choice of fallback. The other two paths stay for later messages.
    m_GeometryPath.clear();
    m_Refused.clear();
}

ShaderResource::~ShaderResource() {
    std::cerr << "Deleting ShaderResource " << m_VertexPath << " and " << m_FragmentPath << "..." << std::endl;
    // Without a current context (the context already gone) there is nothing to delete.
    if (platform::CurrentGLContext() != nullptr) {
        glDeleteProgram(m_Program);
    }
    std::cerr << "Shaders deleted" << std::endl;
}

std::string ShaderResource::LoadShaderFile(const std::string& path) {
    std::string source;
    if (path.empty()) {
        return source;
    }
    std::cerr << "Loading shader \"" << path << "\"..." << std::endl;
    std::string text;
    const platform::FileRead read = platform::ReadFileOfKind(path, platform::kShaderFile, text);
    // Both failures return empty source, but they are told apart: a missing file is reported here,
    // while the other outcome is noted in m_Refused so that LinkProgram can skip compiling that
    // stage.
    if (read != platform::FileRead::Read) {
        if (read == platform::FileRead::Missing)
            std::cerr << "Unable to load shader \"" << path << "\"!" << std::endl;
        else
            m_Refused.push_back(path);
        return source;
    }
    // Line by line, each line ended by one '\n' (a last line without one gets it).
    std::size_t start = 0;
    // For "a\nb" the first pass copies "a" and moves to index 2; the second finds no break, copies
    // "b" and moves to 4, past the end. The result is "a\nb\n", and an empty file stays empty.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        source.append(text, start, end - start);
        source += '\n';
        start = end + 1;
    }
    std::cerr << "ShaderResource \"" << path << "\" was loaded successfully." << std::endl;
    return source;
}

GLuint ShaderResource::CompileShader(GLenum stage, const std::string& source) {
    CheckGLError();
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    CheckGLError();
    // The null length array makes OpenGL read up to the terminating NUL. It copies the text during
    // the call, so `source` need not outlive it.
    glShaderSource(shader, 1, &text, nullptr);
    CheckGLError();
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    CheckGLError();
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) {
        return shader;
    }

    GLint logLength = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    // The reported length includes the closing NUL. At least one zeroed character is kept, so
    // printing log.data() works even when the driver has no log.
    std::vector<char> log(static_cast<std::size_t>(logLength > 0 ? logLength : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    const std::string& path = stage == GL_VERTEX_SHADER     ? m_VertexPath
                              : stage == GL_GEOMETRY_SHADER ? m_GeometryPath
                                                            : m_FragmentPath;
    std::cerr << "Failed to compile " << StageName(stage) << " shader: " << path << "!" << std::endl;
    std::cerr << log.data() << std::endl;
    glDeleteShader(shader);
    return 0;
}

bool ShaderResource::Refused(const std::string& path) const {
    return !path.empty() && std::find(m_Refused.begin(), m_Refused.end(), path) != m_Refused.end();
}

GLuint ShaderResource::LinkProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                   const std::string& geometrySource) {
    CheckGLError();
    const GLuint program = glCreateProgram();

    // Zero stands for "no shader" throughout this method. A refused file gives zero without a
    // compile, so it goes straight to the fallback below; a missing one is still compiled as empty
    // text.
    GLuint vertex = Refused(m_VertexPath) ? 0 : CompileShader(GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = Refused(m_FragmentPath) ? 0 : CompileShader(GL_FRAGMENT_SHADER, fragmentSource);
    // The geometry stage is optional and has no fallback: empty source, whether from an empty path
    // or an unread file, leaves it out.
    const GLuint geometry = geometrySource.empty() ? 0 : CompileShader(GL_GEOMETRY_SHADER, geometrySource);
    if (vertex == 0) {
        vertex = CompileShader(GL_VERTEX_SHADER, LoadShaderFile(kFallbackVertexPath));
    }
    if (fragment == 0) {
        fragment = CompileShader(GL_FRAGMENT_SHADER, LoadShaderFile(kFallbackFragmentPath));
    }

    // A stage that gave no shader (its fallback failed too, or a geometry
    // stage that failed) is left out; the link then reports what is missing.
    for (const GLuint shader : {vertex, fragment, geometry}) {
        if (shader != 0) {
            CheckGLError();
            glAttachShader(program, shader);
        }
    }
    CheckGLError();
    glLinkProgram(program);

    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    m_Linked = linked == GL_TRUE;
    if (!m_Linked) {
        GLint logLength = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
        std::vector<char> log(static_cast<std::size_t>(logLength > 0 ? logLength : 1), '\0');
        glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
        std::cerr << "Failed to link shader program: " << m_VertexPath << " and " << m_FragmentPath << "!"
                  << std::endl;
        std::cerr << log.data() << std::endl;
    }
    CheckGLError();
    glValidateProgram(program);

    CheckGLError();
    // An attached shader is only marked for deletion and lives until the program lets go of it, so
    // this can follow the link directly. OpenGL ignores a zero name, which covers the stages left
    // out.
    glDeleteShader(vertex);
    CheckGLError();
    glDeleteShader(fragment);
    CheckGLError();
    glDeleteShader(geometry);
    return program;
}

namespace {
// Shared by all ShaderResource objects, as a context has one current program. Only Use updates it,
// so a program bound by a direct glUseProgram call is not reflected. It starts false, so
// InUseCanDraw is true before the first Use.
bool g_UnlinkedInUse = false;
} // namespace

void ShaderResource::Use() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    CheckGLError();
    g_UnlinkedInUse = !m_Linked;
    if (!m_Linked) {
        // The message is printed once per object, since Use may run every frame.
        if (!m_SaidUnlinked)
            std::cerr << "Shader program " << m_VertexPath << " and " << m_FragmentPath
                      << " did not link; nothing is drawn with it" << std::endl;
        m_SaidUnlinked = true;
        // Unbinding keeps the previously used program from drawing in place of this one.
        glUseProgram(0);
        return;
    }
    glUseProgram(m_Program);
}

bool ShaderResource::InUseCanDraw() { return !g_UnlinkedInUse; }

GLint ShaderResource::GetUniformLocation(const std::string& name) {
    if (!m_Linked)
        return -1;
    auto it = m_UniformLocations.find(name);
    if (it != m_UniformLocations.end()) {
        return it->second;
    }
    CheckGLError();
    const GLint location = glGetUniformLocation(m_Program, name.c_str());
    if (location == -1) {
        std::cerr << "Warning: uniform '" << name << "' doesn't exist in shader " << m_FragmentPath << std::endl;
    }
    // A location of -1 is stored too, so a missing uniform is looked up and warned about once per
    // name. The stored values stay valid because the program is not linked again after
    // construction.
    m_UniformLocations.emplace(name, location);
    return location;
}

void ShaderResource::SetFloat(const std::string& name, float value) {
    // With an unlinked program Use has bound none, and a glUniform call would then raise an OpenGL
    // error. A missing uniform needs no test, because OpenGL silently ignores location -1.
    if (m_Linked)
        glUniform1f(GetUniformLocation(name), value);
}

void ShaderResource::SetInt(const std::string& name, int32_t value) {
    if (m_Linked)
        glUniform1i(GetUniformLocation(name), value);
}

void ShaderResource::SetVec2(const std::string& name, const Vector2& value) {
    if (!m_Linked)
        return;
    CheckGLError();
    glUniform2f(GetUniformLocation(name), value.x, value.y);
}

void ShaderResource::SetVec3(const std::string& name, const Vector3& value) {
    if (!m_Linked)
        return;
    CheckGLError();
    glUniform3f(GetUniformLocation(name), value.x, value.y, value.z);
}

void ShaderResource::SetVec4(const std::string& name, float x, float y, float z, float w) {
    if (!m_Linked)
        return;
    CheckGLError();
    glUniform4f(GetUniformLocation(name), x, y, z, w);
}

void ShaderResource::SetMat4(const std::string& name, const Matrix4x4& value) {
    if (!m_Linked)
        return;
    // GL_FALSE means no transposing, so Data() has to supply the sixteen floats column by column,
    // as OpenGL reads them.
    glUniformMatrix4fv(GetUniformLocation(name), 1, GL_FALSE, value.Data());
}
