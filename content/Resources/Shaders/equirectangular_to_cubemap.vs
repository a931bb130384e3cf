#version 450 core
// Renders one face of a cube map from an equirectangular picture: the cube's
// corner positions are the directions to look the picture up in.

layout(location = 1) in vec3 aPosition;

uniform mat4 projection;
uniform mat4 view;

layout(location = 0) out vec3 vWorldPos;
layout(location = 1) out vec3 vNormal;
layout(location = 2) out vec2 vUV;
layout(location = 3) out vec4 vColor;

void main()
{
    vWorldPos = aPosition;
    vNormal = -aPosition;
    vUV = vec2(0.0);
    vColor = vec4(1.0);
    gl_Position = projection * view * vec4(aPosition, 1.0);
}
