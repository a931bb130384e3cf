#version 450 core
// Shadow depth: point lights store the distance to the light over the far
// plane of their cube views (1000), other lights the projected depth.

layout(std140, binding = 1) uniform LightPositions { vec4 lightPositions[30]; };

layout(location = 0) in vec3 gWorldPos;
layout(location = 1) flat in int gLight;

const float POINT_SHADOW_FAR = 1000.0;

void main()
{
    vec4 light = lightPositions[gLight];
    if (int(light.w + 0.5) == 1) {
        gl_FragDepth = clamp(length(gWorldPos - light.xyz) / POINT_SHADOW_FAR, 0.0, 1.0);
    } else {
        gl_FragDepth = gl_FragCoord.z;
    }
}
