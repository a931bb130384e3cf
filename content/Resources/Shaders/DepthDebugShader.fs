#version 450 core
// Depth view for debugging: grey levels of the depth texture on unit 0. With a
// perspective range (0 < near_plane < far_plane) the depth is linearised first.

layout(location = 2) in vec2 vUV;

layout(binding = 0) uniform sampler2D depthMap;
uniform float near_plane;
uniform float far_plane;

layout(location = 0) out vec4 FragColor;

void main()
{
    float depth = texture(depthMap, vUV).r;
    if (near_plane > 0.0 && far_plane > near_plane) {
        float z = depth * 2.0 - 1.0;
        depth = (2.0 * near_plane * far_plane) / (far_plane + near_plane - z * (far_plane - near_plane)) / far_plane;
    }
    FragColor = vec4(vec3(depth), 1.0);
}
