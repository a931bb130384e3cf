#pragma once

#include "components/Resource.h"

#include <GL/glew.h>

#include <string>

// A cube-map texture for the skybox pass. Every face of every environment map
// shows the one built-in sky image; the resource's own path serves only as its
// key and id. The cube map is built the first time it is asked for (by the
// sky of a perspective camera), so start-up and the menus, which show no sky,
// do not decode and upload six faces per map. Main thread only, with the
// OpenGL context current.
class EnvironmentMapResource : public Resource {
public:
    static constexpr const char* kFaceImagePath = "Resources/EnvironmentMaps/Skybox-Space/Space1.png";

    EnvironmentMapResource(std::string path, QEL::_GUID id);
    // Deletes the cube map (while a context is current).
    ~EnvironmentMapResource() override;

    // Builds the cube map from the face image and returns its texture name;
    // the cube map is left bound. A face that does not load prints "Cubemap
    // texture failed to load at path: <path>" on standard output and stays
    // unspecified.
    static GLuint LoadCubeMap();

    // The cube map's texture name; the first call builds it (LoadCubeMap).
    GLuint GetCubeMap() const;

private:
    mutable GLuint m_CubeMap = 0;
    mutable bool m_Built = false;
};
