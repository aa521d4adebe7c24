// Interface quads, glyphs, lines and world labels: one batch, shapes and fills by vertex.
// Built in five variants, drawn in runs of the quads each serves: SHAPES 0 for plain
// rectangles, SHAPES 1 for glyphs, SHAPES 2 for rounded boxes, SHAPES 3 for circles and rings,
// SHAPES 4 for everything (fills too). The software rasterizer runs every branch of a shader on
// every pixel, so a chip or a letter in the full variant paid for the circle's and the radial
// fill's arithmetic too.
in vec2 v_uv;
in vec2 v_local;
in vec4 v_color;
in vec4 v_params;
uniform sampler2D u_font;
out vec4 o_color;
// Coverage of a circle filling the quad (or of a ring, its inner 72 % left open).
float disc(bool ring) {
  float d = length(v_local - 0.5) * 2.0;
  float aa = max(fwidth(d), 1e-4);
  float a = 1.0 - smoothstep(1.0 - aa, 1.0, d);
  return ring ? a * smoothstep(0.72 - aa, 0.72, d) : a;
}

// Coverage of a box with rounded corners filling the quad; v_params.w is its width / height.
float rounded_box() {
  float aspect = max(v_params.w, 1e-3);
  vec2 half_size = vec2(aspect, 1.0) * 0.5;
  vec2 p = (v_local - 0.5) * vec2(aspect, 1.0);
  float r = min(0.5 * min(aspect, 1.0), 0.3);
  vec2 q = abs(p) - (half_size - r);
  float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
  float aa = max(fwidth(dist), 1e-4);
  return 1.0 - smoothstep(-aa, aa, dist);
}

void main() {
#if SHAPES == 0
  float alpha = v_color.a;
#elif SHAPES == 1
  float alpha = v_color.a * texture(u_font, v_uv).r;
#elif SHAPES == 2
  float alpha = v_color.a * rounded_box();
#elif SHAPES == 3
  float alpha = v_color.a * disc(int(v_params.x + 0.5) == 4);
#else
  int kind = int(v_params.x + 0.5);
  int fill = int(v_params.y + 0.5);
  float amount = v_params.z;
  if (fill == 1 && v_local.x > amount) discard;
  if (fill == 2 && v_local.y > amount) discard;
  if (fill == 3) {
    vec2 d = v_local - 0.5;
    float a = atan(d.x, d.y);
    if (a < 0.0) a += 6.2831853;
    if (a / 6.2831853 > amount) discard;
  }
  float alpha = v_color.a;
  if (kind == 1) {
    alpha *= texture(u_font, v_uv).r;
  } else if (kind == 2 || kind == 4) {
    alpha *= disc(kind == 4);
  } else if (kind == 3) {
    alpha *= rounded_box();
  }
#endif
  if (alpha < 0.003) discard;
  o_color = vec4(v_color.rgb, alpha);
}
