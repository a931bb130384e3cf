#version 450 core
// Debug lines: the vertex colour times the line colour, unlit.

layout(location = 3) in vec4 vColor;

uniform vec4 color;

layout(location = 0) out vec4 FragColor;

void main()
{
    FragColor = vColor * color;
}
