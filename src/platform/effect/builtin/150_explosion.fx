// An explosion drawn on one sprite quad (texture coordinates 0 ... 1 across it).
//   GradientTex   the colour of fire by heat along u (transparent embers ... white)
//   NoiseTex      tileable turbulence (grey)
//   color1        tint of the fire; color2: the colour of its smoke
//   noise_shift   (old x, old y, new x, new y): two offsets into the noise, cross-faded by
//                 time.x (the fraction of the current second) so the turbulence churns
//   noise_params  (radius of the ball 0 ... 1, turbulence of its edge, noise frequency)
//   phase_1st     2 x (1 - intensity) while the explosion appears: hotter, a flash
//   phase_3rd     (f, 1 - f), f = 1 - intensity while it fades: it cools into smoke
// The vertex alpha (timeline fade) scales everything; the output is premultiplied.

param texture GradientTex;
param texture NoiseTex;
param float3  color1       = 1, 1, 1;
param float3  color2       = 0, 0, 0;
param float4  noise_shift  = 0, 0, 0, 0;
param float3  noise_params = 0.79, 0.15, 0.42;
param float2  time         = 0, 1;
param float2  phase_3rd    = 0, 1;
param float   phase_1st    = 0;

sampler GradientTex unit 0 filter linear address clamp;
sampler NoiseTex    unit 1 filter linear address wrap;

technique Main {
  pass fireball {
    blend one inv_src_alpha;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      float Turbulence(vec2 uv, vec2 shift) {
        float f = 1.0 + noise_params.z * 4.0;
        return texture(NoiseTex, uv * f + shift).r * 0.7 +
               texture(NoiseTex, uv * f * 1.9 + shift.yx * 1.7).r * 0.3;
      }
      void main() {
        vec2 uv = gw_vTexCoord0;
        float r = length(uv * 2.0 - 1.0);
        float n = mix(Turbulence(uv, noise_shift.xy), Turbulence(uv, noise_shift.zw), time.x);
        float radius = max(noise_params.x, 0.05);
        float shape = 1.0 - r / radius + (n - 0.5) * noise_params.y * 4.0;
        float heat = clamp(shape * 1.25 + (n - 0.5) * 0.6 + phase_1st * 0.3 - phase_3rd.x * 0.9, 0.0, 1.0);
        vec4 g = texture(GradientTex, vec2(heat, 0.5));
        float cover = smoothstep(0.0, 0.12, shape);
        float fireA = g.a * cover;
        float smokeA = cover * phase_3rd.x * 0.7 * (1.0 - fireA);
        vec3 rgb = g.rgb * color1 * fireA + color2 * smokeA;
        float a = fireA + smokeA;
        gw_FragColor = vec4(rgb, a) * gw_vColor.a;
      }
    %}
  }
}
