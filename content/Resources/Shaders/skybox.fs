#version 450 core
// Sky colour in the fragment's direction in the sky's own frame, from the
// environment cube map on unit 0.

layout(location = 0) in vec3 vWorldPos;

layout(binding = 0) uniform samplerCube skybox;

layout(location = 0) out vec4 FragColor;

void main()
{
    FragColor = vec4(texture(skybox, vWorldPos).rgb, 1.0);
}
