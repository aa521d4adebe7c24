// The camera's backdrop: a vertical gradient from the bottom colour to the top one. A program of
// its own, since the batch's shader pays for all of its shapes on every pixel of the screen.
in vec2 v_uv;
uniform vec3 u_bottom;
uniform vec3 u_top;
out vec4 o_color;
void main() { o_color = vec4(mix(u_bottom, u_top, v_uv.y), 1.0); }
