#version 450 core
// Editor floor grid: the unit quad is stretched over the whole target and each
// corner is taken back through the camera to the near and far planes, so the
// fragment stage can meet the view ray with the ground plane y = 0.

layout(location = 1) in vec3 aPosition;

uniform mat4 _V;
uniform mat4 _P;

layout(location = 0) out vec3 vWorldPos;
layout(location = 1) out vec3 vNormal;
layout(location = 2) out vec2 vUV;
layout(location = 3) out vec4 vColor;
layout(location = 4) out vec3 vNearPoint;
layout(location = 5) out vec3 vFarPoint;

vec3 Unproject(vec2 ndc, float z, mat4 inverseViewProjection)
{
    vec4 p = inverseViewProjection * vec4(ndc, z, 1.0);
    return p.xyz / p.w;
}

void main()
{
    vec2 ndc = aPosition.xy * 2.0;
    mat4 inverseViewProjection = inverse(_P * _V);
    vNearPoint = Unproject(ndc, -1.0, inverseViewProjection);
    vFarPoint = Unproject(ndc, 1.0, inverseViewProjection);
    vWorldPos = vNearPoint;
    vNormal = vec3(0.0, 1.0, 0.0);
    vUV = aPosition.xy + 0.5;
    vColor = vec4(1.0);
    gl_Position = vec4(ndc, 0.0, 1.0);
}
