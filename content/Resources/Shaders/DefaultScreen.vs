#version 450 core
// Full-screen pass: the unit quad (corners at +-0.5) scaled to cover the
// target. Framebuffer images have their first row at the bottom, the quad's
// texture coordinates start at the top, so v is turned over here.

layout(location = 1) in vec3 aPosition;
layout(location = 3) in vec2 aTexCoord;

// Scale of the quad on the target; (1, 1) covers it. Unset (0, 0) means (1, 1).
uniform vec2 _ScreenAspect;

layout(location = 0) out vec3 vWorldPos;
layout(location = 1) out vec3 vNormal;
layout(location = 2) out vec2 vUV;
layout(location = 3) out vec4 vColor;

void main()
{
    vec2 aspect = (_ScreenAspect.x > 0.0 && _ScreenAspect.y > 0.0) ? _ScreenAspect : vec2(1.0);
    vWorldPos = aPosition;
    vNormal = vec3(0.0, 0.0, 1.0);
    vUV = vec2(aTexCoord.x, 1.0 - aTexCoord.y);
    vColor = vec4(1.0);
    gl_Position = vec4(aPosition.xy * 2.0 * aspect, 0.0, 1.0);
}
