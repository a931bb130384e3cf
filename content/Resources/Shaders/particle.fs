#version 450 core
// Billboard particles: the sprite on unit 0 times the particle's colour.

layout(location = 2) in vec2 vUV;
layout(location = 3) in vec4 vColor;

layout(binding = 0) uniform sampler2D sprite;

layout(location = 0) out vec4 FragColor;

void main()
{
    FragColor = texture(sprite, vUV) * vColor;
}
