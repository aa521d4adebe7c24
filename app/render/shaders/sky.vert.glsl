// One triangle covering the screen at the far plane: drawn after the opaque meshes with the
// depth test on, the sky shades only the pixels that nothing else covers.
out vec2 v_uv;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  v_uv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 1.0, 1.0);
}
