// Rotation about a centre: inside the painted mask the picture turns round the centre,
// like a wheel or a swirl of cloud. coord_transf is the 2 × 2 matrix (M11, M12, M21, M22)
// that maps a point (relative to the centre, in units kept square by the picture's aspect
// Scale.x ÷ Scale.y) to the point whose colour it shows; a squashed matrix turns along an
// ellipse. offset is minus the centre. mix_color tints the result and its alpha fades it.
// Mask: grey times coverage; unpainted pixels keep the source.

param float4  Scale        = 1.7778, 1, 0.5625, 1;
param float4  coord_transf = 1, 0, 0, 1;
param float2  offset       = -0.5, -0.5;
param float4  mix_color    = 1, 1, 1, 1;
param texture Mask;
param texture Background;

sampler Background unit 0 filter linear address mirror;
sampler Mask       unit 1 filter linear address clamp;

technique Main {
  pass turn {
    blend alpha;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      // Mask weight: painted grey times its coverage.
      float Painted(vec2 p) { vec4 m = texture(Mask, p); return m.r * m.a; }
      void main() {
        vec2 uv = gw_vTexCoord0;
        float aspect = Scale.y > 0.0 ? Scale.x / Scale.y : 1.0;
        vec2 p = (uv + offset) * vec2(aspect, 1.0);
        vec2 q = vec2(p.x * coord_transf.x + p.y * coord_transf.z, p.x * coord_transf.y + p.y * coord_transf.w);
        vec2 source = q / vec2(aspect, 1.0) - offset;
        vec3 c = texture(Background, source).rgb * mix_color.rgb;
        gw_FragColor = vec4(c, Painted(uv) * mix_color.a);
      }
    %}
  }
}

technique MainFX {
  pass turn {
    blend off;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      // Mask weight: painted grey times its coverage.
      float Painted(vec2 p) { vec4 m = texture(Mask, p); return m.r * m.a; }
      void main() {
        vec2 uv = gw_vTexCoord0;
        float aspect = Scale.y > 0.0 ? Scale.x / Scale.y : 1.0;
        vec2 p = (uv + offset) * vec2(aspect, 1.0);
        vec2 q = vec2(p.x * coord_transf.x + p.y * coord_transf.z, p.x * coord_transf.y + p.y * coord_transf.w);
        vec2 source = q / vec2(aspect, 1.0) - offset;
        vec3 c = texture(Background, source).rgb * mix_color.rgb;
        float w = Painted(uv) * mix_color.a;
        gw_FragColor = vec4(mix(texture(Background, uv).rgb, c, w), 1.0);
      }
    %}
  }
}
