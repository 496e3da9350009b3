// Drifting clouds over a painted region. "Main" runs over the region grid, whose texture
// coordinates go from (0, 0) to (1, 1) across the region; "MainFX" over the whole picture,
// turning picture coordinates back into region coordinates.
//   Background        the cloud picture (grey: cloud thickness)
//   Scale, Velocity   cloud pattern coordinates: region coordinates x Scale + Velocity
//   Density           how much of the sky is covered (0: none, 1: all the picture shows)
//   Threshold         contrast of the cloud edges (1: soft)
//   ColorK1, ColorK2  colour of the lit and of the shaded side
//   mask_tex_shift    (sx, ox, sy, oy): picture coordinates = region coordinates x (sx, sy)
//                     + (ox, oy), for the mask
//   PX_Transform      perspective: 0 flat, towards 1 the far edge shrinks
//   PY_TransformH, PY_TransformZ   height scale and offset of the perspective rows
//   tex_shift         (1, row sign, drift, row offset): the row runs downwards (1, 0) or,
//                     mirrored, upwards (-1, 1); drift skews the clouds with the row
//   SceneTex          the scene, for "MainFX"

param float2  Scale          = 1, 1;
param float2  Velocity       = 0, 0;
param float   Density        = 0;
param float   Threshold      = 1;
param float3  ColorK1        = 1, 1, 1;
param float3  ColorK2        = 0.5, 0.5, 0.5;
param float4  mask_tex_shift = 1, 0, 1, 0;
param float   PX_Transform   = 0;
param float   PY_TransformH  = 1;
param float   PY_TransformZ  = 0;
param float4  tex_shift      = 1, 1, 0, 0;
param texture Background;
param texture Mask;
param texture SceneTex;

sampler Background unit 0 filter linear address wrap;
sampler Mask       unit 1 filter linear address clamp;
sampler SceneTex   unit 2 filter linear address clamp;

technique Main {
  pass p0 {
    blend alpha;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      vec4 Clouds(vec2 r) {
        float row = tex_shift.y * r.y + tex_shift.w;
        float w = 1.0 / max(1.0 - PX_Transform * (1.0 - row), 0.05);
        vec2 cuv = vec2((r.x - 0.5) * w + 0.5 + tex_shift.z * row, row * w * PY_TransformH + PY_TransformZ);
        cuv = cuv * Scale + Velocity;
        float c = texture(Background, cuv).r;
        float c2 = texture(Background, cuv - vec2(0.01, 0.02)).r;
        float cover = clamp((c + Density - 1.0) * Threshold, 0.0, 1.0);
        float light = clamp(0.5 + (c - c2) * 3.0, 0.0, 1.0);
        return vec4(mix(ColorK2, ColorK1, light), cover);
      }
      void main() {
        vec2 r = gw_vTexCoord0;
        vec4 mk = texture(Mask, r * mask_tex_shift.xz + mask_tex_shift.yw);
        vec4 cl = Clouds(r);
        gw_FragColor = vec4(cl.rgb, cl.a * mk.r * mk.a);
      }
    %}
  }
}

technique MainFX {
  pass p0 {
    blend off;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      vec4 Clouds(vec2 r) {
        float row = tex_shift.y * r.y + tex_shift.w;
        float w = 1.0 / max(1.0 - PX_Transform * (1.0 - row), 0.05);
        vec2 cuv = vec2((r.x - 0.5) * w + 0.5 + tex_shift.z * row, row * w * PY_TransformH + PY_TransformZ);
        cuv = cuv * Scale + Velocity;
        float c = texture(Background, cuv).r;
        float c2 = texture(Background, cuv - vec2(0.01, 0.02)).r;
        float cover = clamp((c + Density - 1.0) * Threshold, 0.0, 1.0);
        float light = clamp(0.5 + (c - c2) * 3.0, 0.0, 1.0);
        return vec4(mix(ColorK2, ColorK1, light), cover);
      }
      void main() {
        vec2 tc = gw_vTexCoord0;
        vec2 size = mask_tex_shift.xz;
        vec2 r = (tc - mask_tex_shift.yw) / max(abs(size), vec2(1e-6));
        bool inside = all(greaterThanEqual(r, vec2(0.0))) && all(lessThanEqual(r, vec2(1.0)));
        vec4 mk = texture(Mask, tc);
        vec4 cl = Clouds(r);
        float a = inside ? cl.a * mk.r * mk.a : 0.0;
        gw_FragColor = vec4(mix(texture(SceneTex, tc).rgb, cl.rgb, a), 1.0);
      }
    %}
  }
}
