// The glass ball of the glass-ball background, drawn over a quad around the ball.
// Lens: red and green say where each point of the disc looks (centred on 0.5, -1 ... 1
// across the ball), alpha is the disc. Look: (centre u, centre v, reach u, reach v) on the
// Inside picture: a point of the disc shows Inside at centre + lens × reach (a negative
// reach turns the view over, as a real ball does). Tint: colour and share mixed over the
// inside; Shine: the highlight and rim over it (colour with alpha); Glow: light added at
// the rim.

param float4  Look = 0.5, 0.5, -0.2, -0.2;
param float4  Tint = 1, 1, 1, 0;
param float3  Glow = 0, 0, 0;
param texture Inside;
param texture Lens;
param texture Shine;

sampler Inside unit 0 filter linear address wrap;
sampler Lens   unit 1 filter linear address clamp;
sampler Shine  unit 2 filter linear address clamp;

technique Ball {
  pass glass {
    blend alpha;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      void main() {
        vec4 lens = texture(Lens, gw_vTexCoord0);
        vec2 d = lens.rg * 2.0 - 1.0;
        vec3 c = texture(Inside, Look.xy + d * Look.zw).rgb;
        c = mix(c, c * Tint.rgb, Tint.a);
        vec4 shine = texture(Shine, gw_vTexCoord0);
        c = mix(c, shine.rgb, shine.a);
        float rim = smoothstep(0.55, 1.0, length(gw_vTexCoord0 * 2.0 - 1.0));
        c += Glow * rim;
        gw_FragColor = vec4(clamp(c, 0.0, 1.0), lens.a);
      }
    %}
  }
}
