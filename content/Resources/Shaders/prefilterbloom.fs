#version 450 core
// First bloom step: keeps what is brighter than the threshold, with a soft knee.

layout(location = 2) in vec2 vUV;

layout(binding = 0) uniform sampler2D image;

layout(location = 0) out vec4 FragColor;

const float THRESHOLD = 1.0;
const float KNEE = 0.5;

void main()
{
    vec3 color = texture(image, vUV).rgb;
    float brightness = max(color.r, max(color.g, color.b));
    float soft = clamp(brightness - THRESHOLD + KNEE, 0.0, 2.0 * KNEE);
    soft = soft * soft / (4.0 * KNEE + 1e-5);
    float contribution = max(soft, brightness - THRESHOLD) / max(brightness, 1e-5);
    FragColor = vec4(color * contribution, 1.0);
}
