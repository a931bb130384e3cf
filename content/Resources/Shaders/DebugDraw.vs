#version 450 core
// Debug lines and outlines (collider shapes): positions in model space.

layout(location = 0) in vec4 aColor;
layout(location = 1) in vec3 aPosition;

uniform mat4 _M;
uniform mat4 _V;
uniform mat4 _P;

layout(location = 0) out vec3 vWorldPos;
layout(location = 1) out vec3 vNormal;
layout(location = 2) out vec2 vUV;
layout(location = 3) out vec4 vColor;

void main()
{
    vec4 world = _M * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = vec3(0.0);
    vUV = vec2(0.0);
    vColor = aColor;
    gl_Position = _P * _V * world;
}
