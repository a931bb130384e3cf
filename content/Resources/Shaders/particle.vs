#version 450 core
// Billboard particles: the unit quad turned in its own plane by the
// instance's 2-D rotation, sized and set up facing the camera at the
// particle's position.

layout(location = 0) in vec4 aColor;
layout(location = 1) in vec3 aPosition;
layout(location = 3) in vec2 aTexCoord;
layout(location = 4) in vec4 iPosition;   // xyz: world position
layout(location = 5) in vec4 iSize;       // xyz: size
layout(location = 6) in vec4 iRotation;   // m00, m01, m10, m11 of the rotation
layout(location = 7) in vec4 iColor;

uniform mat4 projection;
uniform mat4 view;
uniform vec3 camRight;
uniform vec3 camUp;

layout(location = 0) out vec3 vWorldPos;
layout(location = 1) out vec3 vNormal;
layout(location = 2) out vec2 vUV;
layout(location = 3) out vec4 vColor;

void main()
{
    vec2 corner = mat2(iRotation.xy, iRotation.zw) * aPosition.xy;
    vec3 world = iPosition.xyz + camRight * corner.x * iSize.x + camUp * corner.y * iSize.y;
    vWorldPos = world;
    vNormal = cross(camRight, camUp);
    vUV = aTexCoord;
    vColor = aColor * iColor;
    gl_Position = projection * view * vec4(world, 1.0);
}
