// Instanced primitive meshes, lit or as outline shells pushed out along the normals.
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 i_m0;
layout(location = 3) in vec4 i_m1;
layout(location = 4) in vec4 i_m2;
layout(location = 5) in vec4 i_m3;
layout(location = 6) in vec4 i_color;
layout(location = 7) in vec4 i_extra;  // unlit, outline width, pattern kind, pattern scale
layout(location = 8) in vec4 i_pattern_color;
uniform mat4 u_view_proj;
uniform mat4 u_light_vp;
uniform float u_outline;
out vec3 v_normal;
out vec3 v_world;
out vec4 v_light;
// Per-instance values are flat: the software rasterizer then neither sets them up per
// triangle nor interpolates them per pixel.
flat out vec4 v_color;
flat out float v_unlit;
flat out vec2 v_pattern;
flat out vec4 v_pattern_color;
#if RIM
// How much sky light grazes the surface here, seen from the eye: the rim along silhouettes
// (none on faces turned up or down, where floors and tops at a grazing angle would wash out).
uniform vec3 u_eye;
out float v_rim;
#endif
#if FLAT
// Grounds, walls and hills are flat or gently curved: their light is worked out per vertex.
uniform vec3 u_light_dir;
uniform vec3 u_sky;
uniform vec3 u_ground;
out vec3 v_ambient;
out float v_ndl;
#endif
void main() {
  mat4 m = mat4(i_m0, i_m1, i_m2, i_m3);
  // The squared scale of each axis, for the normal's inverse-transpose.
  vec3 s2 = vec3(dot(m[0].xyz, m[0].xyz), dot(m[1].xyz, m[1].xyz), dot(m[2].xyz, m[2].xyz));
  vec3 n = normalize(mat3(m) * (a_normal / max(s2, vec3(1e-8))));
  vec4 w = m * vec4(a_pos, 1.0);
  if (u_outline > 0.5) w.xyz += n * i_extra.y;
  v_normal = n;
  v_world = w.xyz;
  v_color = i_color;
  v_unlit = i_extra.x;
  v_pattern = i_extra.zw;
  v_pattern_color = i_pattern_color;
  v_light = u_light_vp * w;
#if RIM
  float rim = 1.0 - max(dot(n, normalize(u_eye - w.xyz)), 0.0);
  v_rim = rim * rim * rim * (1.0 - abs(n.y));
#endif
#if FLAT
  v_ambient = mix(u_ground, u_sky, n.y * 0.5 + 0.5);
  v_ndl = max(dot(n, -u_light_dir), 0.0);
#endif
  gl_Position = u_view_proj * w;
}
