// A tiled pattern laid over the painted mask: a picture or an image sequence repeated
// across the picture, scaled, turned and shifted. coord_transf is the 2 × 2 matrix (M11,
// M12, M21, M22) of scaling by the repeat factors then turning; it is applied in units
// kept square by the pattern's aspect scale.x (width ÷ height), so turned tiles keep
// their shape. offset shifts the tiles (in tiles). The pattern's own alpha, the mask
// (grey times coverage) and mix_color's alpha weight it over the source; mix_color tints
// it. Unpainted pixels keep the source.

param float4  Scale        = 1.7778, 1, 0.5625, 1;
param float4  coord_transf = 1, 0, 0, 1;
param float2  scale        = 1, 1;
param float2  offset       = 0, 0;
param float4  mix_color    = 1, 1, 1, 1;
param texture Pattern;
param texture Mask;
param texture Background;

sampler Background unit 0 filter linear address clamp;
sampler Mask       unit 1 filter linear address clamp;
sampler Pattern    unit 2 filter linear address wrap;

technique Main {
  pass tiles {
    blend alpha;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      // Mask weight: painted grey times its coverage.
      float Painted(vec2 p) { vec4 m = texture(Mask, p); return m.r * m.a; }
      void main() {
        vec2 uv = gw_vTexCoord0;
        vec2 p = uv * vec2(scale.x, 1.0);
        vec2 q = vec2(p.x * coord_transf.x + p.y * coord_transf.z, p.x * coord_transf.y + p.y * coord_transf.w);
        vec4 tile = texture(Pattern, q / vec2(scale.x, 1.0) + offset);
        gw_FragColor = vec4(tile.rgb * mix_color.rgb, tile.a * mix_color.a * Painted(uv));
      }
    %}
  }
}

technique MainFX {
  pass tiles {
    blend off;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      // Mask weight: painted grey times its coverage.
      float Painted(vec2 p) { vec4 m = texture(Mask, p); return m.r * m.a; }
      void main() {
        vec2 uv = gw_vTexCoord0;
        vec2 p = uv * vec2(scale.x, 1.0);
        vec2 q = vec2(p.x * coord_transf.x + p.y * coord_transf.z, p.x * coord_transf.y + p.y * coord_transf.w);
        vec4 tile = texture(Pattern, q / vec2(scale.x, 1.0) + offset);
        float w = tile.a * mix_color.a * Painted(uv);
        gw_FragColor = vec4(mix(texture(Background, uv).rgb, tile.rgb * mix_color.rgb, w), 1.0);
      }
    %}
  }
}
