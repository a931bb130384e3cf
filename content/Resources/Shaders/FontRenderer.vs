#version 450 core
// Text: one glyph quad at a time. Its four corners come from the auxiliary
// per-vertex buffer as (x, y, u, v); x and y are in the space MVP maps.

layout(location = 13) in vec4 aGlyph;

uniform mat4 MVP;
uniform vec4 textColor;

layout(location = 0) out vec3 vWorldPos;
layout(location = 1) out vec3 vNormal;
layout(location = 2) out vec2 vUV;
layout(location = 3) out vec4 vColor;

void main()
{
    vWorldPos = vec3(aGlyph.xy, 0.0);
    vNormal = vec3(0.0, 0.0, 1.0);
    // Atlas rectangles are measured from the bottom row of the atlas image,
    // whose first row in the texture is its top.
    vUV = vec2(aGlyph.z, 1.0 - aGlyph.w);
    vColor = textColor;
    gl_Position = MVP * vec4(aGlyph.xy, 0.0, 1.0);
}
