#version 450 core
// UI sprites: the unit quad (corners at +-0.5) drawn once per instance. Each
// instance carries columns 0 to 2 of its model matrix, a colour, the fill
// type, fill amount, blur amount and the displacement, colour and hologram
// effect flags.

layout(location = 0) in vec4 aColor;
layout(location = 1) in vec3 aPosition;
layout(location = 2) in vec3 aNormal;
layout(location = 3) in vec2 aTexCoord;
layout(location = 4) in vec4 iColumn0;
layout(location = 5) in vec4 iColumn1;
layout(location = 6) in vec4 iColumn2;
layout(location = 7) in vec4 iColor;
layout(location = 8) in float iFillType;
layout(location = 9) in float iFillAmount;
layout(location = 10) in float iBlurAmount;
layout(location = 11) in vec3 iEffects;

uniform mat4 _M;
uniform mat4 _V;
uniform mat4 _P;

layout(location = 0) out vec3 vWorldPos;
layout(location = 1) out vec3 vNormal;
layout(location = 2) out vec2 vUV;
layout(location = 3) out vec4 vColor;
layout(location = 4) flat out float vFillType;
layout(location = 5) flat out float vFillAmount;
layout(location = 6) flat out float vBlurAmount;
layout(location = 7) flat out vec3 vEffects;

void main()
{
    vec4 p = vec4(aPosition, 1.0);
    vec3 placed = vec3(dot(iColumn0, p), dot(iColumn1, p), dot(iColumn2, p));
    vWorldPos = placed;
    vNormal = aNormal;
    vUV = aTexCoord;
    vColor = aColor * iColor;
    vFillType = iFillType;
    vFillAmount = iFillAmount;
    vBlurAmount = iBlurAmount;
    vEffects = iEffects;
    gl_Position = _P * _V * _M * vec4(placed, 1.0);
}
