#version 450 core
// Bloom down step: a 13-tap filter of the larger level into this one.

layout(location = 2) in vec2 vUV;

layout(binding = 0) uniform sampler2D image;

layout(location = 0) out vec4 FragColor;

void main()
{
    vec2 texel = 1.0 / vec2(textureSize(image, 0));
    float x = texel.x;
    float y = texel.y;

    vec3 a = texture(image, vUV + vec2(-2.0 * x, 2.0 * y)).rgb;
    vec3 b = texture(image, vUV + vec2(0.0, 2.0 * y)).rgb;
    vec3 c = texture(image, vUV + vec2(2.0 * x, 2.0 * y)).rgb;
    vec3 d = texture(image, vUV + vec2(-2.0 * x, 0.0)).rgb;
    vec3 e = texture(image, vUV).rgb;
    vec3 f = texture(image, vUV + vec2(2.0 * x, 0.0)).rgb;
    vec3 g = texture(image, vUV + vec2(-2.0 * x, -2.0 * y)).rgb;
    vec3 h = texture(image, vUV + vec2(0.0, -2.0 * y)).rgb;
    vec3 i = texture(image, vUV + vec2(2.0 * x, -2.0 * y)).rgb;
    vec3 j = texture(image, vUV + vec2(-x, y)).rgb;
    vec3 k = texture(image, vUV + vec2(x, y)).rgb;
    vec3 l = texture(image, vUV + vec2(-x, -y)).rgb;
    vec3 m = texture(image, vUV + vec2(x, -y)).rgb;

    vec3 color = e * 0.125 + (a + c + g + i) * 0.03125 + (b + d + f + h) * 0.0625 + (j + k + l + m) * 0.125;
    FragColor = vec4(max(color, vec3(0.0)), 1.0);
}
