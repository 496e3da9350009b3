// Fire rising from the bottom of a region. The flame shape comes from Pattern (red times
// alpha: tongues of fire tiled across the region, bright at the base, v = 1, dark at the
// top, v = 0); three layers of Noise, scrolled upwards at different speeds by c11, c12
// and c13, make it lick and flicker. Colour runs from ColorK1 (the cool edges) to ColorK1
// + ColorK2 (the hot core). Density lowers the flames (-1: none), Brightness sets their
// opacity.
//
// Texture coordinate 0 is the pattern coordinate across the region grid; the vertex stage
// adds the picture coordinate (position ÷ PictureSize) for the mask (grey times coverage)
// and the background.
//   Main:     the region grid, confined by the mask, blended over the target.
//   AsEffect: a band of fire without a mask (the flame background's: v from 0.95 at the
//             top to 1.0 at the bottom).
//   Copy:     the background drawn unchanged over the picture quad, for a fire that reads
//             the scene and so starts on a fresh target.

param matrix  WorldViewProj;
param matrix  ViewProj;
param float2  c11             = 0, 0;
param float2  c12             = 0, 0;
param float2  c13             = 0, 0;
param float2  bg_scale_factor = 1, 1;
param float3  ColorK1         = 1, 0, 0;
param float3  ColorK2         = 0, 1, 0;
param float   Brightness      = 0.3;
param float   Density         = 0;
param float2  PictureSize     = 1, 1;
param texture Noise;
param texture Pattern;
param texture Mask;
param texture Background;

sampler Background unit 0 filter linear address clamp;
sampler Mask       unit 1 filter linear address clamp;
sampler Noise      unit 2 filter linear address wrap;
sampler Pattern    unit 3 filter linear address clamp;

technique Main {
  pass flames {
    blend alpha;
    depth_test off;
    depth_write off;
    cull none;
    vertex %{
      void main() {
        gl_Position = gw_FixedPosition();
        gw_PassThrough();
        gw_vTexCoord1 = gw_Position.xy / max(PictureSize, vec2(1.0));
      }
    %}
    fragment %{
      // Mask weight: painted grey times its coverage.
      float Painted(vec2 p) { vec4 m = texture(Mask, p); return m.r * m.a; }
      void main() {
        vec2 uv = gw_vTexCoord0;
        float n = (texture(Noise, uv * vec2(1.5, 1.0) + c11).r +
                   0.5 * texture(Noise, uv * vec2(3.0, 2.0) + c12).r +
                   0.25 * texture(Noise, uv * vec2(6.0, 4.0) + c13).r) / 1.75;
        float height = 1.0 - uv.y;  // 0 at the base, 1 at the top
        vec2 p = vec2(uv.x + (n - 0.5) * 0.25 * height, uv.y + (n - 0.5) * 0.25);
        vec4 pat = texture(Pattern, vec2(fract(p.x), clamp(p.y, 0.0, 1.0)));
        float shape = pat.r * pat.a;
        float flame = clamp(shape * (0.3 + 1.4 * n) - 0.15 * height + Density, 0.0, 1.0);
        vec3 colour = ColorK1 + ColorK2 * clamp(flame * 1.8 - 0.4, 0.0, 1.0);
        float a = clamp(flame * Brightness * 3.5, 0.0, 1.0);
        gw_FragColor = vec4(clamp(colour, 0.0, 1.0), a * Painted(gw_vTexCoord1));
      }
    %}
  }
}

technique AsEffect {
  pass flames {
    blend alpha;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      // The flame background's band runs from v = 0.95 (top) to 1.0 (bottom) across u
      // 0 ... 1. Two rows of tongues, each tongue reaching its own height, licked by the
      // noise, over a glowing bed along the bottom.
      void main() {
        float across = max(2.0, floor(6.0 * PictureSize.x / max(PictureSize.y, 1.0)));
        float t = clamp((gw_vTexCoord0.y - 0.95) / 0.05, 0.0, 1.0);  // 0 top, 1 bottom
        float x = gw_vTexCoord0.x * across;
        vec2 uv = vec2(x * 0.25, t);
        float n = (texture(Noise, uv * vec2(1.5, 1.0) + c11).r +
                   0.5 * texture(Noise, uv * vec2(3.0, 2.0) + c12).r +
                   0.25 * texture(Noise, uv * vec2(6.0, 4.0) + c13).r) / 1.75;
        float height = 1.0 - t;
        float f = 0.0;
        for (int layer = 0; layer < 2; ++layer) {
          float lx = layer == 0 ? x : x * 1.37 + 0.5;
          float id = floor(lx);
          float reach = 0.2 + 0.8 * texture(Noise, vec2(id * 0.173, 0.29 + 0.41 * float(layer))).r;
          float ty = 1.0 - height / reach;
          // The middle of the flame picture, widened: neighbouring tongues overlap.
          vec2 p = vec2(0.5 + (fract(lx) - 0.5) * 0.55 + (n - 0.5) * 0.3 * height, ty + (n - 0.5) * 0.2);
          vec4 pat = texture(Pattern, vec2(p.x, clamp(p.y, 0.0, 1.0)));
          f = max(f, pat.r * pat.a * (layer == 0 ? 1.0 : 0.8) * step(0.0, p.y));
        }
        float bed = smoothstep(0.8, 1.0, t) * (0.5 + 0.5 * n);
        float flame = clamp(max(f, bed) * (0.3 + 1.4 * n) - 0.15 * height + Density, 0.0, 1.0);
        vec3 colour = ColorK1 + ColorK2 * clamp(flame * 1.8 - 0.5, 0.0, 1.0);
        gw_FragColor = vec4(clamp(colour, 0.0, 1.0), clamp(flame * Brightness * 3.5, 0.0, 1.0));
      }
    %}
  }
}

technique Copy {
  pass copy {
    blend off;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      void main() { gw_FragColor = vec4(texture(Background, gw_vTexCoord0).rgb, 1.0); }
    %}
  }
}
