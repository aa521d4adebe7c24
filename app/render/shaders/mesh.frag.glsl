// Lit meshes: hemisphere ambient between the ground's and the sky's colour, one directional
// light with filtered shadows, a rim of sky light along silhouettes, and surface patterns in
// world space. Built once per shadow filter (TAPS 0, 1, 4 or 9), surface pattern (PATTERN 0
// none, 1 grain, 2 tiles, 3 stripes), rim light (RIM 0 or 1) and light per pixel or per vertex
// (FLAT 0 or 1, for grounds, walls and hills): the software rasterizer runs every branch of a
// shader for every pixel block, so a choice made by a uniform or an attribute costs all of its
// branches.
in vec3 v_normal;
in vec3 v_world;
in vec4 v_light;
flat in vec4 v_color;
flat in float v_unlit;
flat in vec2 v_pattern;
flat in vec4 v_pattern_color;
uniform vec3 u_light_dir;
uniform vec3 u_sky;
uniform vec3 u_ground;
uniform sampler2DShadow u_shadow;
uniform float u_texel;
#if RIM
in float v_rim;
#endif
#if FLAT
in vec3 v_ambient;
in float v_ndl;
#endif
out vec4 o_color;

float shadow_at(vec4 lp) {
  vec3 p = lp.xyz / lp.w * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  p.z -= 0.002;
#if TAPS == 1
  return texture(u_shadow, p);
#elif TAPS == 4
  // Four bilinear compares three quarters of a texel apart: a tent over 3 x 3 texels, so that
  // the edge is a ramp and not a staircase of texels.
  float sum = 0.0;
  for (int i = 0; i < 4; ++i) {
    vec2 o = vec2(float(i & 1) * 2.0 - 1.0, float(i >> 1) * 2.0 - 1.0) * 0.75 * u_texel;
    sum += texture(u_shadow, vec3(p.xy + o, p.z));
  }
  return sum * 0.25;
#else
  float sum = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x)
      sum += texture(u_shadow, vec3(p.xy + vec2(x, y) * 1.2 * u_texel, p.z));
  return sum / 9.0;
#endif
}

#if PATTERN > 0
uniform sampler2D u_grain;

// 0 where the surface shows its colour, 1 where the pattern's colour covers it.
float pattern(vec3 n, vec3 w) {
  vec3 an = abs(n);
  vec2 uv = an.y >= max(an.x, an.z) ? w.xz : an.z >= an.x ? w.xy : w.zy;
  uv /= max(v_pattern.y, 1e-3);
#if PATTERN == 1
  // Grain: soft, low-contrast patches and clumps that even out with distance, from one
  // mipmapped read.
  float grain = texture(u_grain, uv * 0.25).r;
  return clamp(0.35 + 1.2 * (grain - 0.5), 0.0, 1.0);
#elif PATTERN == 2
  // Tiles: joints 3 % of a slab wide, each slab a shade lighter or darker than the next.
  vec2 f = fract(uv);
  vec2 d = min(f, 1.0 - f);
  float edge = min(d.x, d.y);
  float aa = max(fwidth(edge), 1e-4);
  float joint = 1.0 - smoothstep(0.015 - aa, 0.015 + aa, edge);
  float slab = texelFetch(u_grain, ivec2(mod(floor(uv) * 37.0, 128.0)), 0).r;
  return max(joint, 0.22 * slab);
#else
  // Stripes: a painted line a fifth of each repeat wide.
  float f = abs(fract(uv.x) - 0.5);
  float aa = max(fwidth(uv.x), 1e-4);
  return 1.0 - smoothstep(0.1 - aa, 0.1 + aa, f);
#endif
}
#endif

void main() {
  if (v_unlit > 0.5) { o_color = v_color; return; }
#if FLAT
  // Only the axes' order matters to the pattern, which needs no unit normal.
  vec3 n = v_normal;
  float ndl = v_ndl;
  vec3 ambient = v_ambient;
#else
  vec3 n = normalize(v_normal);
  float ndl = max(dot(n, -u_light_dir), 0.0);
  vec3 ambient = mix(u_ground, u_sky, n.y * 0.5 + 0.5);
#endif
#if TAPS > 0
  float sh = shadow_at(v_light);
#else
  float sh = 1.0;
#endif
  vec3 base = v_color.rgb;
#if PATTERN > 0
  base = mix(base, v_pattern_color.rgb, pattern(n, v_world) * v_pattern_color.a);
#endif
  vec3 c = base * (ambient + 0.62 * ndl * mix(0.3, 1.0, sh));
#if RIM
  // Sky light grazing the silhouettes, so that figures stand off the ground behind them; worked
  // out per vertex (the figures are round enough that it looks the same).
  c += u_sky * v_rim * 0.35 * mix(0.5, 1.0, sh);
#endif
  o_color = vec4(min(c, vec3(1.0)), v_color.a);
}
