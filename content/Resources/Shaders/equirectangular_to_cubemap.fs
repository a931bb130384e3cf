#version 450 core
// Looks the direction up in an equirectangular (longitude, latitude) picture.

layout(location = 0) in vec3 vWorldPos;

layout(binding = 0) uniform sampler2D equirectangularMap;

layout(location = 0) out vec4 FragColor;

const vec2 INV_ATAN = vec2(0.1591, 0.3183);

void main()
{
    vec3 d = normalize(vWorldPos);
    vec2 uv = vec2(atan(d.z, d.x), asin(clamp(d.y, -1.0, 1.0))) * INV_ATAN + 0.5;
    FragColor = vec4(texture(equirectangularMap, vec2(uv.x, 1.0 - uv.y)).rgb, 1.0);
}
