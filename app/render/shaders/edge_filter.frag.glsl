// Smooths the 3D pass's staircase edges: where the luma of the four diagonal neighbours says an
// edge crosses the pixel, the pixel is blended along the edge's direction, unless that blend
// strays outside the neighbourhood's luma range (a thin line or a corner keeps its pixel).
// Five exact reads and two filtered ones: the software rasterizer pays for every read of every
// pixel, edge or not, so the filter keeps to as few as it can.
in vec2 v_uv;
uniform sampler2D u_scene;
uniform vec2 u_texel;
out vec4 o_color;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  vec3 m = texelFetch(u_scene, p, 0).rgb;
  float nw = luma(texelFetch(u_scene, p + ivec2(-1, 1), 0).rgb);
  float ne = luma(texelFetch(u_scene, p + ivec2(1, 1), 0).rgb);
  float sw = luma(texelFetch(u_scene, p + ivec2(-1, -1), 0).rgb);
  float se = luma(texelFetch(u_scene, p + ivec2(1, -1), 0).rgb);
  float lm = luma(m);
  float lo = min(lm, min(min(nw, ne), min(sw, se)));
  float hi = max(lm, max(max(nw, ne), max(sw, se)));
  vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
  float reduce = max((nw + ne + sw + se) * (0.25 / 8.0), 1.0 / 128.0);
  float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * scale, vec2(-4.0), vec2(4.0)) * u_texel;
  vec3 a = 0.5 * (texture(u_scene, v_uv - dir * (1.0 / 6.0)).rgb +
                  texture(u_scene, v_uv + dir * (1.0 / 6.0)).rgb);
  float la = luma(a);
  // Flat areas and blends that leave the neighbourhood keep their own pixel.
  bool keep = hi - lo < 1.0 / 24.0 || la < lo || la > hi;
  o_color = vec4(keep ? m : a, 1.0);
}
