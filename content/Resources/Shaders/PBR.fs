#version 450 core
// Lit mesh pass: metallic-roughness shading of up to 30 lights from the light
// uniform blocks, point-light and cascade shadows from the depth cube-map
// array on unit 6, and the overdraw mode that paints the instance's colour.

const int MAX_LIGHTS = 30;
const float PI = 3.14159265;
const float POINT_SHADOW_FAR = 1000.0; // far plane of the point-light cube views

layout(std140, binding = 0) uniform LightParams { vec4 lightParams[2 * MAX_LIGHTS]; };
layout(std140, binding = 1) uniform LightPositions { vec4 lightPositions[MAX_LIGHTS]; };
layout(std140, binding = 2) uniform LightDirections { vec4 lightDirections[MAX_LIGHTS]; };
layout(std140, binding = 3) uniform LightColors { vec4 lightColors[MAX_LIGHTS]; };
layout(std140, binding = 4) uniform LightSpaceMatrices { mat4 lightSpaceMatrices[6 * MAX_LIGHTS]; };

layout(location = 0) in vec3 vWorldPos;
layout(location = 1) in vec3 vNormal;
layout(location = 2) in vec2 vUV;
layout(location = 3) in vec4 vColor;
layout(location = 4) in vec3 vTangent;
layout(location = 5) in vec3 vBitangent;
layout(location = 6) flat in vec4 vPacked;

layout(binding = 0) uniform sampler2D albedoMap;
layout(binding = 1) uniform sampler2D normalMap;
layout(binding = 2) uniform sampler2D metallicMap;
layout(binding = 3) uniform sampler2D roughnessMap;
layout(binding = 4) uniform sampler2D aoMap;
layout(binding = 5) uniform sampler2D emissionMap;
layout(binding = 6) uniform samplerCubeArray shadowCubemaps;

uniform int has_albedoMap;
uniform int has_normalMap;
uniform int has_metallicMap;
uniform int has_roughnessMap;
uniform int has_aoMap;
uniform int has_emissionMap;
uniform int colorSpace_albedoMap;   // 0: gamma-encoded, 1: linear
uniform int colorSpace_normalMap;
uniform int colorSpace_metallicMap;
uniform int colorSpace_roughnessMap;
uniform int colorSpace_aoMap;
uniform int colorSpace_emissionMap;

uniform vec3 albedo_variable;
uniform float metallic_variable;
uniform float roughness_variable;
uniform float ao_variable;
uniform float emission_variable;

uniform float ambientLight;
uniform float gamma;
uniform vec3 camPos;
uniform mat4 _V;
uniform int NumberOfLights;
uniform float farPlane;
uniform float cascadePlaneDistances[5];
uniform int overdraw;
// 1: each instance names the lights that reach it (vPacked.x: lights 0 to 14,
// vPacked.y: 15 to 29, one bit each); the others add nothing to its pixels
// and are skipped. 0: every light is visited.
uniform int lightMasks;

layout(location = 0) out vec4 FragColor;

vec4 Decode(vec4 texel, int colorSpace)
{
    return colorSpace == 0 ? vec4(pow(texel.rgb, vec3(2.2)), texel.a) : texel;
}

// Direction that reaches texel (s, t) of one face of a cube map.
vec3 FaceDirection(int face, vec2 st)
{
    vec2 c = st * 2.0 - 1.0;
    if (face == 0) return vec3(1.0, -c.y, -c.x);
    if (face == 1) return vec3(-1.0, -c.y, c.x);
    if (face == 2) return vec3(c.x, 1.0, c.y);
    if (face == 3) return vec3(c.x, -1.0, -c.y);
    if (face == 4) return vec3(c.x, -c.y, 1.0);
    return vec3(-c.x, -c.y, -1.0);
}

// 1 when lit, 0 when in shadow; layer (light * 6 + face) was drawn with
// lightSpaceMatrices[layer].
float FaceShadow(int light, int face, vec3 n, vec3 l)
{
    vec4 clip = lightSpaceMatrices[light * 6 + face] * vec4(vWorldPos, 1.0);
    if (abs(clip.w) < 1e-6) {
        return 1.0;
    }
    vec3 ndc = clip.xyz / clip.w;
    vec3 p = ndc * 0.5 + 0.5;
    if (any(lessThan(p, vec3(0.0))) || any(greaterThan(p, vec3(1.0)))) {
        return 1.0;
    }
    float stored = texture(shadowCubemaps, vec4(FaceDirection(face, p.xy), float(light))).r;
    float bias = max(0.002 * (1.0 - dot(n, l)), 0.0005);
    return p.z - bias > stored ? 0.0 : 1.0;
}

float Shadow(int light, int type, vec3 n, vec3 l)
{
    if (type == 1) {
        vec3 fromLight = vWorldPos - lightPositions[light].xyz;
        float stored = texture(shadowCubemaps, vec4(fromLight, float(light))).r * POINT_SHADOW_FAR;
        return length(fromLight) - 0.05 > stored ? 0.0 : 1.0;
    }
    if (type == 0) {
        float depth = abs((_V * vec4(vWorldPos, 1.0)).z);
        int cascade = 5;
        for (int i = 0; i < 5; ++i) {
            if (depth < cascadePlaneDistances[i]) {
                cascade = i;
                break;
            }
        }
        if (depth > farPlane) {
            return 1.0;
        }
        return FaceShadow(light, cascade, n, l);
    }
    return FaceShadow(light, 0, n, l);
}

float DistributionGGX(float nh, float roughness)
{
    float a = roughness * roughness;
    float a2 = a * a;
    float d = nh * nh * (a2 - 1.0) + 1.0;
    return a2 / max(PI * d * d, 1e-6);
}

float GeometrySmith(float nv, float nl, float roughness)
{
    float k = (roughness + 1.0) * (roughness + 1.0) / 8.0;
    return (nv / (nv * (1.0 - k) + k)) * (nl / (nl * (1.0 - k) + k));
}

vec3 Fresnel(float cosTheta, vec3 f0)
{
    return f0 + (1.0 - f0) * pow(clamp(1.0 - cosTheta, 0.0, 1.0), 5.0);
}

#ifdef DEPTH_ONLY
// The depth pre-pass: no colour, the depth alone.
void main()
{
}
#else
void main()
{
    if (overdraw != 0) {
        FragColor = vPacked;
        return;
    }

    vec4 albedo = vec4(albedo_variable, 1.0) * vColor;
    if (has_albedoMap != 0) {
        albedo *= Decode(texture(albedoMap, vUV), colorSpace_albedoMap);
    }
    float metallic = metallic_variable;
    if (has_metallicMap != 0) {
        metallic *= Decode(texture(metallicMap, vUV), colorSpace_metallicMap).r;
    }
    float roughness = roughness_variable;
    if (has_roughnessMap != 0) {
        roughness *= Decode(texture(roughnessMap, vUV), colorSpace_roughnessMap).r;
    }
    roughness = clamp(roughness, 0.04, 1.0);
    float ao = ao_variable;
    if (has_aoMap != 0) {
        ao *= Decode(texture(aoMap, vUV), colorSpace_aoMap).r;
    }

    vec3 n = dot(vNormal, vNormal) > 1e-8 ? normalize(vNormal) : vec3(0.0, 1.0, 0.0);
    if (has_normalMap != 0 && dot(vTangent, vTangent) > 1e-8 && dot(vBitangent, vBitangent) > 1e-8) {
        vec3 tangentNormal = Decode(texture(normalMap, vUV), colorSpace_normalMap).xyz * 2.0 - 1.0;
        mat3 tbn = mat3(normalize(vTangent), normalize(vBitangent), n);
        n = normalize(tbn * tangentNormal);
    }
    vec3 v = normalize(camPos - vWorldPos);
    float nv = max(dot(n, v), 1e-4);
    vec3 f0 = mix(vec3(0.04), albedo.rgb, metallic);
    bool receiveShadows = vPacked.w > 0.5;

    vec3 lit = vec3(0.0);
    int count = clamp(NumberOfLights, 0, MAX_LIGHTS);
    uint reaching = count >= 32 ? 0xffffffffu : (1u << uint(count)) - 1u;
    if (lightMasks != 0) {
        reaching &= uint(vPacked.x) | (uint(vPacked.y) << 15u);
    }
    // The lights in index order, as the sum has always been taken.
    for (uint left = reaching; left != 0u; left &= left - 1u) {
        int i = findLSB(left);
        int type = int(lightPositions[i].w + 0.5);
        vec4 params = lightParams[2 * i];   // intensity, range, inner and outer cone cosines
        vec3 forward = normalize(lightDirections[i].xyz + vec3(0.0, 0.0, 1e-9));
        vec3 l;
        float attenuation = params.x;
        if (type == 0) {
            l = -forward;
        } else {
            vec3 toLight = lightPositions[i].xyz - vWorldPos;
            float d = length(toLight);
            l = toLight / max(d, 1e-4);
            attenuation /= 1.0 + d * d;
            if (params.y > 0.0) {
                float r = clamp(1.0 - pow(d / params.y, 4.0), 0.0, 1.0);
                attenuation *= r * r;
            }
            if (type == 2) {
                // Inner and outer cone values are cosines (inner above outer).
                float inner = params.z;
                float outer = min(params.w, params.z);
                attenuation *= smoothstep(outer, max(inner, outer + 1e-4), dot(-l, forward));
            } else if (type == 3) {
                attenuation *= max(dot(-l, forward), 0.0);
            }
        }
        float nl = max(dot(n, l), 0.0);
        if (nl <= 0.0 || attenuation <= 0.0) {
            continue;
        }
        if (receiveShadows) {
            attenuation *= Shadow(i, type, n, l);
        }
        vec3 h = normalize(v + l);
        vec3 f = Fresnel(max(dot(h, v), 0.0), f0);
        vec3 specular = DistributionGGX(max(dot(n, h), 0.0), roughness) * GeometrySmith(nv, nl, roughness) * f /
                        max(4.0 * nv * nl, 1e-4);
        vec3 diffuse = (vec3(1.0) - f) * (1.0 - metallic) * albedo.rgb / PI;
        lit += (diffuse + specular) * lightColors[i].rgb * attenuation * nl;
    }

    vec3 color = lit + ambientLight * albedo.rgb * ao;
    if (has_emissionMap != 0) {
        color += Decode(texture(emissionMap, vUV), colorSpace_emissionMap).rgb * emission_variable;
    }
    float g = gamma > 0.0 ? gamma : 2.2;
    FragColor = vec4(pow(max(color, vec3(0.0)), vec3(1.0 / g)), albedo.a);
}
#endif
