#version 450 core
// Multi-channel signed-distance text: the median of the three channels is the
// distance to the glyph edge; the edge is anti-aliased over one screen pixel.

layout(location = 2) in vec2 vUV;

layout(binding = 0) uniform sampler2D msdf;
uniform vec4 textColor;

layout(location = 0) out vec4 FragColor;

float Median(vec3 c)
{
    return max(min(c.r, c.g), min(max(c.r, c.g), c.b));
}

void main()
{
    float distance = Median(texture(msdf, vUV).rgb) - 0.5;
    float width = max(fwidth(distance), 1e-4);
    float coverage = clamp(distance / width + 0.5, 0.0, 1.0);
    FragColor = vec4(textColor.rgb, textColor.a * coverage);
}
