#version 450 core
// Editor floor grid: lines every unit and every ten units on y = 0, the x
// axis red and the z axis blue, faded with distance; the depth written is the
// ground's, so meshes hide the grid where they stand on it.

layout(location = 4) in vec3 vNearPoint;
layout(location = 5) in vec3 vFarPoint;

uniform mat4 _V;
uniform mat4 _P;

layout(location = 0) out vec4 FragColor;

float GridLines(vec2 coord, float spacing)
{
    vec2 scaled = coord / spacing;
    vec2 derivative = max(fwidth(scaled), vec2(1e-4));
    vec2 grid = abs(fract(scaled - 0.5) - 0.5) / derivative;
    return 1.0 - min(min(grid.x, grid.y), 1.0);
}

void main()
{
    vec3 ray = vFarPoint - vNearPoint;
    if (abs(ray.y) < 1e-6) {
        discard;
    }
    float t = -vNearPoint.y / ray.y;
    if (t <= 0.0) {
        discard;
    }
    vec3 point = vNearPoint + t * ray;

    vec4 clip = _P * _V * vec4(point, 1.0);
    float ndcDepth = clip.z / clip.w;
    gl_FragDepth = clamp(ndcDepth * 0.5 + 0.5, 0.0, 1.0);

    float lines = max(GridLines(point.xz, 1.0) * 0.5, GridLines(point.xz, 10.0));
    vec3 color = vec3(0.5);
    vec2 axisWidth = fwidth(point.xz);
    if (abs(point.z) < axisWidth.y) {
        color = vec3(0.9, 0.2, 0.2);
        lines = 1.0;
    }
    if (abs(point.x) < axisWidth.x) {
        color = vec3(0.2, 0.3, 0.9);
        lines = 1.0;
    }
    float fade = clamp(1.0 - t, 0.0, 1.0);
    FragColor = vec4(color, lines * fade);
}
