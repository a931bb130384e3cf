#version 450 core
// Bloom up step: a tent filter of the smaller level, written at alpha 0.5 so
// that the blend (source alpha, one minus source alpha) merges it half and
// half with the level drawn into. The target itself is never read here.

layout(location = 2) in vec2 vUV;

layout(binding = 0) uniform sampler2D image;

layout(location = 0) out vec4 FragColor;

void main()
{
    vec2 texel = 1.0 / vec2(textureSize(image, 0));
    float x = texel.x;
    float y = texel.y;

    vec3 sum = texture(image, vUV).rgb * 4.0;
    sum += (texture(image, vUV + vec2(0.0, y)).rgb + texture(image, vUV + vec2(-x, 0.0)).rgb +
            texture(image, vUV + vec2(x, 0.0)).rgb + texture(image, vUV + vec2(0.0, -y)).rgb) * 2.0;
    sum += texture(image, vUV + vec2(-x, y)).rgb + texture(image, vUV + vec2(x, y)).rgb +
           texture(image, vUV + vec2(-x, -y)).rgb + texture(image, vUV + vec2(x, -y)).rgb;

    FragColor = vec4(sum / 16.0, 0.5);
}
