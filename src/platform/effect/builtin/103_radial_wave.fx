// Rings of waves round a centre, as from a stone dropped into water: inside the painted
// mask the picture is pushed along the radius by a travelling sine wave and lit a little
// on the crests. `time` grows for rings running outwards and falls for rings running in.
// Distances are measured with bg_scale_factor (1, height ÷ width, times a ring squash),
// so rings are round on the picture. Mask: grey times coverage; unpainted pixels keep the
// source.

param float4  Scale           = 1.7778, 1, 0.5625, 1;
param float2  bg_scale_factor = 1, 0.5625;
param float2  center          = 0.5, 0.5;
param float   frequency       = 1000;  // radians per unit of distance
param float   amplitude       = 0;     // displacement, picture texture units
param float   time            = 0;
param texture Mask;
param texture Background;

sampler Background unit 0 filter linear address clamp;
sampler Mask       unit 1 filter linear address clamp;

technique Main {
  pass rings {
    blend alpha;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      // Mask weight: painted grey times its coverage.
      float Painted(vec2 p) { vec4 m = texture(Mask, p); return m.r * m.a; }
      void main() {
        vec2 uv = gw_vTexCoord0;
        vec2 d = (uv - center) * bg_scale_factor;
        float r = length(d);
        float phase = r * frequency - time * 12.0;
        vec2 radial = r > 1e-6 ? d / r : vec2(0.0);
        vec2 source = uv + radial / bg_scale_factor * amplitude * sin(phase);
        vec3 c = texture(Background, source).rgb * (1.0 + 60.0 * amplitude * cos(phase));
        gw_FragColor = vec4(c, Painted(uv));
      }
    %}
  }
}

technique MainFX {
  pass rings {
    blend off;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      // Mask weight: painted grey times its coverage.
      float Painted(vec2 p) { vec4 m = texture(Mask, p); return m.r * m.a; }
      void main() {
        vec2 uv = gw_vTexCoord0;
        vec2 d = (uv - center) * bg_scale_factor;
        float r = length(d);
        float phase = r * frequency - time * 12.0;
        vec2 radial = r > 1e-6 ? d / r : vec2(0.0);
        vec2 source = uv + radial / bg_scale_factor * amplitude * sin(phase);
        vec3 c = texture(Background, source).rgb * (1.0 + 60.0 * amplitude * cos(phase));
        gw_FragColor = vec4(mix(texture(Background, uv).rgb, c, Painted(uv)), 1.0);
      }
    %}
  }
}
