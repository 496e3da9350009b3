// Waterfall, drawn over the region grid (texture coordinates are picture coordinates).
//   "Noise"       the picture rippled by a scrolling noise map (NoiseMap, red and green
//                 centred on 0.5) in pattern space tc * bump_scale + noise_shift, by up to
//                 noise_amplitude texture units, with a touch of foam on the noise peaks
//   "ColorWaves"  one sliding layer: the picture shifted by `shift`, tinted by base_color,
//                 where it is brighter than `treshold` - 0.25, with opacity `transluency`
//   "MainFX"      the picture copied through unchanged (the brush reads the scene into a
//                 fresh target and the region passes go over it)

param float2  noise_shift     = 0, 0;
param float2  bump_scale      = 1, 1;
param float   noise_amplitude = 0;
param float3  base_color      = 0, 0, 0;
param float   treshold        = 1;
param float2  shift           = 0, 0;
param float   transluency     = 0;
param texture Background;
param texture Mask;
param texture NoiseMap;

sampler Background unit 0 filter linear address clamp;
sampler Mask       unit 1 filter linear address clamp;
sampler NoiseMap   unit 2 filter linear address wrap;

technique Noise {
  pass p0 {
    blend alpha;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      void main() {
        vec2 tc = gw_vTexCoord0;
        vec4 mk = texture(Mask, tc);
        vec2 nz = texture(NoiseMap, tc * bump_scale + noise_shift).rg;
        vec3 col = texture(Background, tc + (nz * 2.0 - 1.0) * noise_amplitude).rgb;
        float foam = smoothstep(0.6, 0.9, nz.r) * clamp(noise_amplitude * 40.0, 0.0, 0.5);
        gw_FragColor = vec4(mix(col, vec3(1.0), foam), mk.r * mk.a);
      }
    %}
  }
}

technique ColorWaves {
  pass p0 {
    blend alpha;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      void main() {
        vec2 tc = gw_vTexCoord0;
        vec4 mk = texture(Mask, tc);
        vec3 c = texture(Background, tc + shift).rgb;
        float lum = dot(c, vec3(0.299, 0.587, 0.114));
        float w = clamp((lum - treshold) * 4.0 + 1.0, 0.0, 1.0);
        gw_FragColor = vec4(min(c + base_color, vec3(1.0)), clamp(transluency * w, 0.0, 1.0) * mk.r * mk.a);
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
      void main() { gw_FragColor = vec4(texture(Background, gw_vTexCoord0).rgb, 1.0); }
    %}
  }
}
