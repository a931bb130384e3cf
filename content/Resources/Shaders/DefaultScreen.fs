#version 450 core
// Composite of a camera picture: the image plus its bloom term, scaled by the
// exposure. Both inputs are linear; the result is written opaque.

layout(location = 2) in vec2 vUV;

layout(binding = 0) uniform sampler2D _MainTex;
layout(binding = 1) uniform sampler2D _Bloom;
uniform int _Blur;      // 1: add the bloom image, 0: the picture alone
uniform float exposure;

layout(location = 0) out vec4 FragColor;

void main()
{
    vec3 color = texture(_MainTex, vUV).rgb;
    if (_Blur != 0) {
        color += texture(_Bloom, vUV).rgb;
    }
    FragColor = vec4(color * exposure, 1.0);
}
