// Smooths the 3D pass's staircase edges: where the luma of the four neighbours across and along
// says an edge crosses the pixel, the pixel is blended with the neighbours that lie along the
// edge, which at a stair's step lie on both sides of it. Five exact reads and no filtered one:
// the software rasterizer pays for every read of every pixel, edge or not, and a filtered read
// costs it about four exact ones.
uniform sampler2D u_scene;
out vec4 o_color;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  vec3 m = texelFetch(u_scene, p, 0).rgb;
  vec3 e = texelFetch(u_scene, p + ivec2(1, 0), 0).rgb;
  vec3 w = texelFetch(u_scene, p + ivec2(-1, 0), 0).rgb;
  vec3 n = texelFetch(u_scene, p + ivec2(0, 1), 0).rgb;
  vec3 s = texelFetch(u_scene, p + ivec2(0, -1), 0).rgb;
  float lm = luma(m), le = luma(e), lw = luma(w), ln = luma(n), ls = luma(s);
  float lo = min(lm, min(min(le, lw), min(ln, ls)));
  float hi = max(lm, max(max(le, lw), max(ln, ls)));
  // The luma's slope across the pixel; the edge runs at right angles to it.
  vec2 g = vec2(le - lw, ln - ls) + 1e-6;
  vec2 g2 = g * g;
  float along_x = g2.y / (g2.x + g2.y);  // 1 for an edge running along x
  vec3 along = mix(0.5 * (n + s), 0.5 * (e + w), along_x);
  // Flat areas keep their own pixel; an edge is blended half way, more where it is sharper.
  float strength = clamp((hi - lo) * 4.0, 0.0, 0.5);
  o_color = vec4(hi - lo < 1.0 / 24.0 ? m : mix(m, along, strength), 1.0);
}
