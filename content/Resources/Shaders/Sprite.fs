#version 450 core
// UI sprites: the main texture (or plain colour when NoTex is 1) times the
// instance colour, cut by the fill, softened by the blur, with the optional
// displacement, colour and hologram effects, brightened or darkened by the
// player's gamma (2.2 leaves the picture as it is).
//
// SPRITE_FEATURES names the effects whose code is built in: 1 blur, 2
// displacement, 4 colour cycle, 8 hologram, 16 noise fill; all of them when
// it is not defined. A software rasteriser runs both sides of every branch
// for every pixel, so a batch that uses none of an effect is drawn with a
// build of this program without it (the pixels come out the same).

#ifndef SPRITE_FEATURES
#define SPRITE_FEATURES 31
#endif

layout(location = 2) in vec2 vUV;
layout(location = 3) in vec4 vColor;
layout(location = 4) flat in float vFillType;
layout(location = 5) flat in float vFillAmount;
layout(location = 6) flat in float vBlurAmount;
layout(location = 7) flat in vec3 vEffects;   // displacement, colour, hologram

layout(binding = 0) uniform sampler2D _MainTex;
layout(binding = 1) uniform sampler2D _DispTex;
layout(binding = 2) uniform sampler2D _GlowTex;
layout(binding = 3) uniform sampler2D _FlickerTex;
uniform int NoTex;
uniform float gamma;
uniform float _Time;

layout(location = 0) out vec4 FragColor;

vec4 SampleMain(vec2 uv)
{
#if (SPRITE_FEATURES & 1) != 0
    if (vBlurAmount <= 0.0) {
        return texture(_MainTex, uv);
    }
    vec2 spread = vBlurAmount / vec2(textureSize(_MainTex, 0));
    vec4 sum = vec4(0.0);
    for (int y = -2; y <= 2; ++y) {
        for (int x = -2; x <= 2; ++x) {
            sum += texture(_MainTex, uv + vec2(x, y) * spread * 0.5);
        }
    }
    return sum / 25.0;
#else
    return texture(_MainTex, uv);
#endif
}

void main()
{
    vec2 uv = vUV;
#if (SPRITE_FEATURES & 2) != 0
    if (vEffects.x > 0.5) {
        vec2 offset = texture(_DispTex, vUV + vec2(_Time * 0.05, _Time * 0.03)).rg * 2.0 - 1.0;
        uv += offset * 0.02;
    }
#endif

    vec4 color = (NoTex != 0 ? vec4(1.0) : SampleMain(uv)) * vColor;

    // Fill: texture coordinates run left to right and top to bottom.
    float fill = vFillAmount;
    int fillType = int(vFillType + 0.5);
    float keep = 1.0;
    if (fillType == 1) {
        keep = step(vUV.x, fill);
    } else if (fillType == 2) {
        keep = step(1.0 - fill, vUV.x);
    } else if (fillType == 3) {
        keep = step(vUV.y, fill);
    } else if (fillType == 4) {
        keep = step(1.0 - fill, vUV.y);
    }
#if (SPRITE_FEATURES & 16) != 0
    else if (fillType == 5) {
        keep = step(texture(_DispTex, vUV).r, fill);
    }
#endif

#if (SPRITE_FEATURES & 4) != 0
    if (vEffects.y > 0.5) {
        vec3 cycle = 0.6 + 0.4 * cos(_Time * 2.0 + vec3(0.0, 2.094, 4.189));
        color.rgb *= cycle;
    }
#endif
#if (SPRITE_FEATURES & 8) != 0
    if (vEffects.z > 0.5) {
        float scan = 0.8 + 0.2 * sin(vUV.y * 240.0 + _Time * 8.0);
        float flicker = mix(0.7, 1.0, texture(_FlickerTex, vec2(fract(_Time * 0.5), 0.5)).r);
        color.rgb = color.rgb * scan * flicker + texture(_GlowTex, uv).rgb * 0.25;
    }
#endif

    float g = gamma > 0.0 ? gamma : 2.2;
    FragColor = vec4(pow(max(color.rgb, vec3(0.0)), vec3(2.2 / g)), color.a * keep);
}
