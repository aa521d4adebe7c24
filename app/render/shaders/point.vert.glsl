// Particles as round point sprites sized in metres.
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec4 a_color;
layout(location = 2) in float a_size;
uniform mat4 u_view_proj;
uniform float u_scale;
out vec4 v_color;
void main() {
  v_color = a_color;
  gl_Position = u_view_proj * vec4(a_pos, 1.0);
  gl_PointSize = clamp(a_size * u_scale / max(gl_Position.w, 1e-3), 1.0, 128.0);
}
