#version 450 core
// 2-D editor grid: one-pixel lines every "gridSpacing" pixels of the target,
// shifted by "gridOffset" pixels, in "gridColor"; a spacing below one pixel
// draws no grid.

uniform float gridSpacing;
uniform vec2 gridOffset;
uniform vec4 gridColor;

layout(location = 0) out vec4 FragColor;

void main()
{
    if (gridSpacing < 1.0) {
        discard;
    }
    vec2 cell = mod(gl_FragCoord.xy - gridOffset, gridSpacing);
    if (min(cell.x, cell.y) >= 1.0) {
        discard;
    }
    FragColor = gridColor;
}
