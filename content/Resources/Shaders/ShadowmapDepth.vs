#version 450 core
// Shadow depth: world positions of the shadow casters; the geometry stage
// projects them into the cube-map array layers of the lights.

layout(location = 1) in vec3 aPosition;
layout(location = 8) in vec4 iRow0;
layout(location = 9) in vec4 iRow1;
layout(location = 10) in vec4 iRow2;
layout(location = 11) in vec4 iRow3;

// The lights that reach the instance (bits 0 to 14, 15 to 29).
layout(location = 0) out vec2 vLights;

void main()
{
    mat4 model = mat4(vec4(iRow0.xyz, 0.0), vec4(iRow1.xyz, 0.0),
                      vec4(iRow2.xyz, 0.0), vec4(iRow3.xyz, 1.0));
    gl_Position = model * vec4(aPosition, 1.0);
    vLights = vec2(iRow0.w, iRow1.w);
}
