layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec2 a_local;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_params;
uniform mat4 u_transform;
out vec2 v_uv;
out vec2 v_local;
out vec4 v_color;
out vec4 v_params;
void main() {
  v_uv = a_uv; v_local = a_local; v_color = a_color; v_params = a_params;
  gl_Position = u_transform * vec4(a_pos, 1.0);
}
