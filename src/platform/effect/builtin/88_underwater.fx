// Under-water wobble: the picture swayed by two crossing sine waves. `frequency` gives the
// waves across x and y (already corrected for the picture's aspect), `amplitude` the sway
// in texture units, `time` their motion.

param float2  Scale     = 1, 1;
param float2  frequency = 17.6, 9.9;
param float   amplitude = 0.00625;
param float   time      = 0;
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
      vec3 Sway(vec2 tc) {
        float t = time * 6.2831853;
        vec2 d = vec2(sin(tc.y * frequency.y * 6.2831853 + t),
                      cos(tc.x * frequency.x * 6.2831853 + 1.3 * t));
        return texture(Background, tc + d * amplitude).rgb;
      }
      void main() {
        vec4 mk = texture(Mask, gw_vTexCoord0);
        gw_FragColor = vec4(Sway(gw_vTexCoord0), mk.r * mk.a);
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
      vec3 Sway(vec2 tc) {
        float t = time * 6.2831853;
        vec2 d = vec2(sin(tc.y * frequency.y * 6.2831853 + t),
                      cos(tc.x * frequency.x * 6.2831853 + 1.3 * t));
        return texture(Background, tc + d * amplitude).rgb;
      }
      void main() {
        vec4 mk = texture(Mask, gw_vTexCoord0);
        vec3 src = texture(Background, gw_vTexCoord0).rgb;
        gw_FragColor = vec4(mix(src, Sway(gw_vTexCoord0), mk.r * mk.a), 1.0);
      }
    %}
  }
}

// The under-water background: the whole scene swayed and tinted the green-blue of water,
// without a mask.
technique AsEffect {
  pass p0 {
    blend off;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      void main() {
        float t = time * 6.2831853;
        vec2 tc = gw_vTexCoord0;
        vec2 d = vec2(sin(tc.y * frequency.y * 6.2831853 + t),
                      cos(tc.x * frequency.x * 6.2831853 + 1.3 * t));
        vec3 c = texture(Background, tc + d * amplitude).rgb;
        // Deep water takes the red out of the light; bright ripples of sunlight play on it.
        vec2 q = vec2(tc.x * frequency.x, tc.y * frequency.y) * 3.0;
        float w = sin(q.x + 0.7 * q.y + 1.9 * t) + sin(-0.6 * q.x + q.y + 1.3 * t + d.x) +
                  sin(0.4 * q.x - 0.9 * q.y - 1.1 * t + d.y);
        // Bright where the three waves cancel: a wandering net of light lines.
        float caustic = pow(1.0 - clamp(abs(w) / 3.0, 0.0, 1.0), 14.0);
        c = c * vec3(0.78, 0.94, 1.06) + vec3(0.03, 0.06, 0.07) + vec3(0.08, 0.11, 0.10) * caustic;
        gw_FragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
      }
    %}
  }
}
