in vec4 v_color;
out vec4 o_color;
void main() {
  float d = length(gl_PointCoord - 0.5) * 2.0;
  float a = v_color.a * (1.0 - smoothstep(0.55, 1.0, d));
  if (a < 0.01) discard;
  o_color = vec4(v_color.rgb, a);
}
