#version 450 core
// Sky: the cube around the camera, turned by the model matrix. The view has
// no translation, and depth is pinned to the far plane so the sky stays
// behind everything drawn before it.

layout(location = 1) in vec3 aPosition;

uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;

layout(location = 0) out vec3 vWorldPos;
layout(location = 1) out vec3 vNormal;
layout(location = 2) out vec2 vUV;
layout(location = 3) out vec4 vColor;

void main()
{
    vec4 world = model * vec4(aPosition, 1.0);
    // The picture turns with the cube: it is looked up in the cube's own frame.
    vWorldPos = aPosition;
    vNormal = -normalize(mat3(model) * aPosition);
    vUV = vec2(0.0);
    vColor = vec4(1.0);
    vec4 clip = projection * view * world;
    gl_Position = clip.xyww;
}
