// Bending about a centre, like a tree or a reed in the wind: inside the painted mask
// every point turns round `Center` by an angle that grows with its distance from the
// centre, so the painted shape bends rather than tilting stiffly. Angle (radians) swings
// with the wind; Bend says how much more the far parts turn (0: a stiff turn). Distances
// are kept square by the picture's aspect (Scale.x ÷ Scale.y). Mask: grey times coverage;
// unpainted pixels keep the source. Texture coordinates are picture coordinates, on the
// region grid (Main) and on the picture quad (MainFX) alike.

param float4  Scale      = 1.7778, 1, 0.5625, 1;
param float2  Center     = 0.5, 0.5;
param float   Angle      = 0;
param float   Bend       = 0;
param texture Mask;
param texture Background;

sampler Background unit 0 filter linear address mirror;
sampler Mask       unit 1 filter linear address clamp;

technique Main {
  pass bend {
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
        vec2 p = (uv - Center) * vec2(aspect, 1.0);
        float a = -Angle * (1.0 + Bend * length(p) * 4.0);
        vec2 q = vec2(p.x * cos(a) - p.y * sin(a), p.x * sin(a) + p.y * cos(a));
        vec3 c = texture(Background, Center + q / vec2(aspect, 1.0)).rgb;
        gw_FragColor = vec4(c, Painted(uv));
      }
    %}
  }
}

technique MainFX {
  pass bend {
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
        vec2 p = (uv - Center) * vec2(aspect, 1.0);
        float a = -Angle * (1.0 + Bend * length(p) * 4.0);
        vec2 q = vec2(p.x * cos(a) - p.y * sin(a), p.x * sin(a) + p.y * cos(a));
        vec3 c = texture(Background, Center + q / vec2(aspect, 1.0)).rgb;
        gw_FragColor = vec4(mix(texture(Background, uv).rgb, c, Painted(uv)), 1.0);
      }
    %}
  }
}
