#include "platform/GLError.h"

#include "platform/RepeatedLines.h"

#include <GL/glew.h>

#include <cstddef>
#include <iostream>
#include <map>

namespace {

// An error that comes back every frame would fill the console: each code is
// shown ten times, and at exit one line counts the rest.
constexpr std::size_t kShownPerCode = 10;

struct ErrorCounts {
    std::map<unsigned, std::size_t> counts;
    ~ErrorCounts() {
        for (const auto& [code, count] : counts)
            if (count > kShownPerCode)
                std::cout << "... and " << platform::GroupedDigits(count - kShownPerCode) << " more OpenGL Error "
                          << code << std::endl;
    }
};

ErrorCounts& Counts() {
    static ErrorCounts counts;
    return counts;
}

} // namespace

void CheckGLError() {
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR)
        return;
    const auto code = static_cast<unsigned>(error);
    const std::size_t seen = ++Counts().counts[code];
    if (seen <= kShownPerCode)
        std::cout << "OpenGL Error " << code << std::endl;
    if (seen == kShownPerCode)
        std::cout << "OpenGL Error " << code << " keeps coming; the rest are counted" << std::endl;
}
