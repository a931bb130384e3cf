#version 450 core
// 2-D editor grid over the whole target (the unit quad scaled to cover it).

layout(location = 1) in vec3 aPosition;
layout(location = 3) in vec2 aTexCoord;

layout(location = 0) out vec3 vWorldPos;
layout(location = 1) out vec3 vNormal;
layout(location = 2) out vec2 vUV;
layout(location = 3) out vec4 vColor;

void main()
{
    vWorldPos = aPosition;
    vNormal = vec3(0.0, 0.0, 1.0);
    vUV = aTexCoord;
    vColor = vec4(1.0);
    gl_Position = vec4(aPosition.xy * 2.0, 0.0, 1.0);
}
