#version 450 core
// Shadow depth: one pass covers a block of 30 light-space matrices (five
// lights of six views each), "lightIndex" being the block. Invocation i draws
// the triangle with matrix (block * 30 + i) into the cube-map array layer of
// the same number: light = layer / 6, face = layer % 6. All-zero matrices
// (the unused views of spot and rect lights) collapse the triangle. Layers
// from "layerCount" on (six per gathered light) belong to no light of this
// pass and are not drawn: the array may hold fewer.

layout(triangles, invocations = 30) in;
layout(triangle_strip, max_vertices = 3) out;

layout(std140, binding = 4) uniform LightSpaceMatrices { mat4 lightSpaceMatrices[180]; };

uniform int lightIndex;
uniform int layerCount;
// 1: an instance is drawn only into the faces of the lights that reach it
// (its vLights); a light that cannot reach it shades nothing it would
// shadow. 0: into every light's faces.
uniform int lightMasks;
// The lights whose faces this pass draws (bit i for light i); the faces of
// the others keep what they hold.
uniform int redrawnLights;

layout(location = 0) in vec2 vLights[];

layout(location = 0) out vec3 gWorldPos;
layout(location = 1) flat out int gLight;

void main()
{
    int layer = lightIndex * 30 + gl_InvocationID;
    if (layer < 0 || layer >= 180 || layer >= layerCount) {
        return;
    }
    uint reaching = uint(vLights[0].x) | (uint(vLights[0].y) << 15u);
    uint light = uint(layer / 6);
    if ((lightMasks != 0 && ((reaching >> light) & 1u) == 0u) || ((uint(redrawnLights) >> light) & 1u) == 0u) {
        return;
    }
    mat4 lightSpace = lightSpaceMatrices[layer];
    for (int i = 0; i < 3; ++i) {
        gWorldPos = gl_in[i].gl_Position.xyz;
        gLight = layer / 6;
        gl_Layer = layer;
        gl_Position = lightSpace * gl_in[i].gl_Position;
        EmitVertex();
    }
    EndPrimitive();
}
