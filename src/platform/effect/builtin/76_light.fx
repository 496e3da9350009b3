// Light. "Main" and "MainFX" brighten the painted part of the picture by `multiplier`
// (0: unchanged). The blend techniques lay the light colour BlendColor.rgb over the scene
// (Texture1) in the painted part (Texture2) with the strength BlendColor.a: normal (the
// colour itself), screen, colour dodge and sum. `Opaque` 1 re-draws the whole picture (the
// brush reads the scene into a fresh target); 0 blends the painted part over the target.

param float2  Scale      = 1, 1;
param float   multiplier = 0;
param float4  BlendColor = 1, 1, 1, 0;
param float   Opaque     = 0;
param texture Background;
param texture Mask;
param texture Texture1;
param texture Texture2;

sampler Background unit 0 filter linear address clamp;
sampler Mask       unit 1 filter linear address clamp;
sampler Texture1   unit 2 filter linear address clamp;
sampler Texture2   unit 3 filter linear address clamp;

technique Blend_Normal {
  pass p0 {
    blend alpha;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      vec3 Blend(vec3 s, vec3 c) { return c; }
      void main() {
        vec3 s = texture(Texture1, gw_vTexCoord0).rgb;
        vec4 mk = texture(Texture2, gw_vTexCoord0);
        float w = clamp(mk.r * mk.a * BlendColor.a, 0.0, 1.0);
        vec3 lit = Blend(s, BlendColor.rgb);
        gw_FragColor = Opaque > 0.5 ? vec4(mix(s, lit, w), 1.0) : vec4(lit, w);
      }
    %}
  }
}

technique Blend_Screen {
  pass p0 {
    blend alpha;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      vec3 Blend(vec3 s, vec3 c) { return 1.0 - (1.0 - s) * (1.0 - c); }
      void main() {
        vec3 s = texture(Texture1, gw_vTexCoord0).rgb;
        vec4 mk = texture(Texture2, gw_vTexCoord0);
        float w = clamp(mk.r * mk.a * BlendColor.a, 0.0, 1.0);
        vec3 lit = Blend(s, BlendColor.rgb);
        gw_FragColor = Opaque > 0.5 ? vec4(mix(s, lit, w), 1.0) : vec4(lit, w);
      }
    %}
  }
}

technique PS_ColorDodge {
  pass p0 {
    blend alpha;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      vec3 Blend(vec3 s, vec3 c) { return min(s / max(1.0 - c, vec3(1.0 / 255.0)), vec3(1.0)); }
      void main() {
        vec3 s = texture(Texture1, gw_vTexCoord0).rgb;
        vec4 mk = texture(Texture2, gw_vTexCoord0);
        float w = clamp(mk.r * mk.a * BlendColor.a, 0.0, 1.0);
        vec3 lit = Blend(s, BlendColor.rgb);
        gw_FragColor = Opaque > 0.5 ? vec4(mix(s, lit, w), 1.0) : vec4(lit, w);
      }
    %}
  }
}

technique Blend_Sum {
  pass p0 {
    blend alpha;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      vec3 Blend(vec3 s, vec3 c) { return min(s + c, vec3(1.0)); }
      void main() {
        vec3 s = texture(Texture1, gw_vTexCoord0).rgb;
        vec4 mk = texture(Texture2, gw_vTexCoord0);
        float w = clamp(mk.r * mk.a * BlendColor.a, 0.0, 1.0);
        vec3 lit = Blend(s, BlendColor.rgb);
        gw_FragColor = Opaque > 0.5 ? vec4(mix(s, lit, w), 1.0) : vec4(lit, w);
      }
    %}
  }
}

technique Main {
  pass p0 {
    blend alpha;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      void main() {
        vec4 mk = texture(Mask, gw_vTexCoord0);
        vec3 s = texture(Background, gw_vTexCoord0).rgb;
        gw_FragColor = vec4(min(s * (1.0 + multiplier), vec3(1.0)), mk.r * mk.a);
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
      void main() {
        vec4 mk = texture(Mask, gw_vTexCoord0);
        vec3 s = texture(Background, gw_vTexCoord0).rgb;
        gw_FragColor = vec4(mix(s, min(s * (1.0 + multiplier), vec3(1.0)), mk.r * mk.a), 1.0);
      }
    %}
  }
}
