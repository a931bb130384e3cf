#include "platform/GLError.h"

#include <GL/glew.h>

#include <iostream>

void CheckGLError() {
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        std::cout << "OpenGL Error " << static_cast<unsigned>(error) << std::endl;
    }
}
