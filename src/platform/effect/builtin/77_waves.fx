// Travelling waves: the picture pushed along direction_n by a sine wave that runs along
// `direction` with `frequency` waves per unit of pattern space (texture space times
// Scale.xy) and moves with `time`; `amplitude` is the push in texture units (0: none). The
// wave crests are lit a little (4 x amplitude) so that the motion reads even on flat colour.

param float2  Scale       = 1, 1;
param float2  direction   = -1, 0;
param float2  direction_n = 0, 1;
param float   frequency   = 38;
param float   amplitude   = 0.0125;
param float   time        = 0;
param texture Background;
param texture Mask;

sampler Background unit 0 filter linear address clamp;
sampler Mask       unit 1 filter linear address clamp;

technique Main {
  pass p0 {
    blend alpha;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      vec3 Waves(vec2 tc) {
        float phase = (dot(tc * Scale.xy, direction) * frequency + time) * 6.2831853;
        vec3 col = texture(Background, tc + direction_n * amplitude * sin(phase)).rgb;
        return col * (1.0 + 4.0 * amplitude * cos(phase));
      }
      void main() {
        vec4 mk = texture(Mask, gw_vTexCoord0);
        gw_FragColor = vec4(Waves(gw_vTexCoord0), mk.r * mk.a);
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
      vec3 Waves(vec2 tc) {
        float phase = (dot(tc * Scale.xy, direction) * frequency + time) * 6.2831853;
        vec3 col = texture(Background, tc + direction_n * amplitude * sin(phase)).rgb;
        return col * (1.0 + 4.0 * amplitude * cos(phase));
      }
      void main() {
        vec4 mk = texture(Mask, gw_vTexCoord0);
        vec3 src = texture(Background, gw_vTexCoord0).rgb;
        gw_FragColor = vec4(mix(src, Waves(gw_vTexCoord0), mk.r * mk.a), 1.0);
      }
    %}
  }
}
