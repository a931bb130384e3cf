#version 450 core
// Mesh vertex stage of the lit programs. Every mesh draws with per-instance
// data: the rows of the model matrix at locations 8 to 11 and a colour at 12.
// The last element of each row carries per-instance data (shadow flag or
// overdraw colour), so the affine part is rebuilt from the first three.

layout(location = 0) in vec4 aColor;
layout(location = 1) in vec3 aPosition;
layout(location = 2) in vec3 aNormal;
layout(location = 3) in vec2 aTexCoord;
layout(location = 4) in vec3 aTangent;
layout(location = 5) in vec3 aBitangent;
layout(location = 8) in vec4 iRow0;
layout(location = 9) in vec4 iRow1;
layout(location = 10) in vec4 iRow2;
layout(location = 11) in vec4 iRow3;
layout(location = 12) in vec4 iColor;

uniform mat4 _V;
uniform mat4 _P;

layout(location = 0) out vec3 vWorldPos;
layout(location = 1) out vec3 vNormal;
layout(location = 2) out vec2 vUV;
layout(location = 3) out vec4 vColor;
layout(location = 4) out vec3 vTangent;
layout(location = 5) out vec3 vBitangent;
layout(location = 6) flat out vec4 vPacked;

void main()
{
    mat4 model = mat4(vec4(iRow0.xyz, 0.0), vec4(iRow1.xyz, 0.0),
                      vec4(iRow2.xyz, 0.0), vec4(iRow3.xyz, 1.0));
    mat3 linear = mat3(model);
    mat3 normalMatrix = abs(determinant(linear)) > 1e-12 ? transpose(inverse(linear)) : linear;

    vec4 world = model * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = normalMatrix * aNormal;
    vTangent = linear * aTangent;
    vBitangent = linear * aBitangent;
    vUV = aTexCoord;
    vColor = aColor * iColor;
    vPacked = vec4(iRow0.w, iRow1.w, iRow2.w, iRow3.w);
    gl_Position = _P * _V * world;
}
