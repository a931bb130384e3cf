#version 450 core
// Hologram look for materials that ask for it: a see-through, rim-lit picture
// of the main texture with scrolling scan lines, glitch bands that shift in
// time and a flicker read from the flicker texture. The material's maps come
// in on units 0 to 5 as for the lit pass: unit 0 is the main picture, unit 1
// the glow picture, unit 2 the flicker strip.

layout(location = 0) in vec3 vWorldPos;
layout(location = 1) in vec3 vNormal;
layout(location = 2) in vec2 vUV;
layout(location = 3) in vec4 vColor;

layout(binding = 0) uniform sampler2D _MainTex;
layout(binding = 1) uniform sampler2D _GlowTex;
layout(binding = 2) uniform sampler2D _FlickerTex;
layout(binding = 3) uniform sampler2D roughnessMap;
layout(binding = 4) uniform sampler2D aoMap;
layout(binding = 5) uniform sampler2D emissionMap;

uniform float _Time;
uniform float _GlitchSpeed;
uniform float _GlitchIntensity;
uniform float gamma;
uniform vec3 camPos;

uniform vec3 albedo_variable;
uniform float metallic_variable;
uniform float roughness_variable;
uniform float ao_variable;
uniform float emission_variable;
uniform int has_albedoMap;      // unit 0
uniform int has_normalMap;      // unit 1: the glow picture
uniform int has_metallicMap;    // unit 2: the flicker strip
uniform int has_roughnessMap;
uniform int has_aoMap;
uniform int has_emissionMap;
uniform int colorSpace_albedoMap;
uniform int colorSpace_normalMap;
uniform int colorSpace_metallicMap;
uniform int colorSpace_roughnessMap;
uniform int colorSpace_aoMap;
uniform int colorSpace_emissionMap;

layout(location = 0) out vec4 FragColor;

vec4 Decode(vec4 texel, int colorSpace)
{
    return colorSpace == 0 ? vec4(pow(texel.rgb, vec3(2.2)), texel.a) : texel;
}

float Hash(float x)
{
    return fract(sin(x * 12.9898) * 43758.5453);
}

void main()
{
    // Glitch: horizontal bands jump sideways a few times a second.
    float band = floor(vUV.y * 24.0);
    float tick = floor(_Time * _GlitchSpeed);
    float jump = step(0.92, Hash(band + tick * 7.0));
    vec2 uv = vUV + vec2((Hash(band * 3.0 + tick) - 0.5) * 0.02 * _GlitchIntensity * jump, 0.0);

    vec4 base = vec4(albedo_variable, 1.0) * vColor;
    if (has_albedoMap != 0) {
        base *= Decode(texture(_MainTex, uv), colorSpace_albedoMap);
    }

    vec3 n = dot(vNormal, vNormal) > 1e-8 ? normalize(vNormal) : vec3(0.0, 0.0, 1.0);
    vec3 v = normalize(camPos - vWorldPos);
    float rimPower = mix(1.0, 4.0, clamp(roughness_variable, 0.0, 1.0));
    if (has_roughnessMap != 0) {
        rimPower *= 0.5 + Decode(texture(roughnessMap, uv), colorSpace_roughnessMap).r;
    }
    float rim = pow(1.0 - clamp(abs(dot(n, v)), 0.0, 1.0), rimPower);

    float scan = 0.75 + 0.25 * sin(vWorldPos.y * 120.0 - _Time * 6.0);
    float flicker = 1.0;
    if (has_metallicMap != 0) {
        flicker = mix(1.0, Decode(texture(_FlickerTex, vec2(fract(_Time * 0.25), 0.5)), colorSpace_metallicMap).r,
                      clamp(metallic_variable + 0.5, 0.0, 1.0));
    }

    vec3 glow = vec3(0.0);
    if (has_normalMap != 0) {
        glow += Decode(texture(_GlowTex, uv), colorSpace_normalMap).rgb;
    }
    if (has_emissionMap != 0) {
        glow += Decode(texture(emissionMap, uv), colorSpace_emissionMap).rgb;
    }
    float occlusion = ao_variable;
    if (has_aoMap != 0) {
        occlusion *= Decode(texture(aoMap, uv), colorSpace_aoMap).r;
    }

    vec3 color = (base.rgb * scan * occlusion + glow * emission_variable * 0.1 + rim * base.rgb) * flicker;
    float alpha = clamp(base.a * (0.35 + 0.65 * rim) * scan * flicker, 0.0, 1.0);
    float g = gamma > 0.0 ? gamma : 2.2;
    FragColor = vec4(pow(max(color, vec3(0.0)), vec3(1.0 / g)), alpha);
}
