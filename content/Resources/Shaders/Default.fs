#version 450 core
// Plain lit colour, also the stand-in for any fragment stage that fails to
// build: the interpolated colour under a fixed key light plus a constant fill.
// It reads only the varyings every vertex stage of the program writes.

layout(location = 1) in vec3 vNormal;
layout(location = 3) in vec4 vColor;

layout(location = 0) out vec4 FragColor;

void main()
{
    vec3 n = dot(vNormal, vNormal) > 1e-8 ? normalize(vNormal) : vec3(0.0, 0.0, 1.0);
    if (!gl_FrontFacing) {
        n = -n;
    }
    float diffuse = max(dot(n, normalize(vec3(-0.3, 0.5, 0.8))), 0.0);
    FragColor = vec4(vColor.rgb * (0.35 + 0.65 * diffuse), vColor.a);
}
