// Water: the picture refracted through a moving bump map, with ripples travelling along the
// flow and glints where the rippled surface faces the light.
//   BumpMap     normal map (red, green: slope, centred on 0.5), tiled in pattern space
//   BampTrans   2 x 2 row-vector matrix turning a slope into a lookup offset (it rotates
//               and scales over time)
//   P2.y        refraction line factor: 1 is no refraction, more bends further
//   Time        2 x speed position; Direction1 the ripple's wave vector in pattern space,
//               Direction2 the drift of the bump map
//   Shadows     darkening of slopes facing away from the light; Vhalf the half vector
//   Color       tint of the water
// Pattern space is the picture's texture space times Scale.xy (square cells, one cell per
// mask scale of the picture height). The mask weights everything: alpha in "Main" (blended
// over the target), a mix with the scene in "MainFX" (which re-draws the whole picture).

param float4  Scale      = 1, 1, 1, 1;
param float4  BampTrans  = 0.02, 0, 0, 0.02;
param float3  P1         = -0.998, -1, -0.998;
param float3  P2         = 1, 1.03, 1;
param float   Time       = 0;
param float2  Direction1 = -22, 0;
param float2  Direction2 = -0.0025, 0;
param float   Shadows    = 0;
param float3  Vhalf      = 0.447, 0.894, 0;
param float3  Color      = 1, 1, 1;
param texture Background;
param texture Mask;
param texture BumpMap;

sampler Background unit 0 filter linear address clamp;
sampler Mask       unit 1 filter linear address clamp;
sampler BumpMap    unit 2 filter linear address wrap;

technique Main {
  pass p0 {
    blend alpha;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      vec3 Water(vec2 tc) {
        vec2 p = tc * Scale.xy;
        vec2 drift = Direction2 * Time * 20.0;
        vec2 b1 = texture(BumpMap, p * 0.7 + drift).rg * 2.0 - 1.0;
        vec2 b2 = texture(BumpMap, p * 1.1 - drift * 1.7 + vec2(0.37, 0.61)).rg * 2.0 - 1.0;
        float phase = dot(p, Direction1) + Time * 3.0;
        vec2 wave = normalize(Direction1 + vec2(1e-6)) * cos(phase) * 0.35;
        vec3 n = normalize(vec3(0.5 * (b1 + b2) + wave, 1.0));
        mat2 bt = mat2(BampTrans.x, BampTrans.y, BampTrans.z, BampTrans.w);
        vec2 offset = bt * n.xy * (P2.y - 1.0) * 16.0;
        vec3 col = texture(Background, tc + offset).rgb * Color;
        float lit = max(dot(n, Vhalf), 0.0);
        col *= 1.0 - 0.6 * Shadows * clamp((0.97 - lit) * 4.0, 0.0, 1.0);
        col += vec3(pow(lit, 200.0) * 0.5) * Color;
        return col;
      }
      void main() {
        vec2 tc = gw_vTexCoord0;
        vec4 mk = texture(Mask, tc);
        gw_FragColor = vec4(Water(tc), mk.r * mk.a);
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
      vec3 Water(vec2 tc) {
        vec2 p = tc * Scale.xy;
        vec2 drift = Direction2 * Time * 20.0;
        vec2 b1 = texture(BumpMap, p * 0.7 + drift).rg * 2.0 - 1.0;
        vec2 b2 = texture(BumpMap, p * 1.1 - drift * 1.7 + vec2(0.37, 0.61)).rg * 2.0 - 1.0;
        float phase = dot(p, Direction1) + Time * 3.0;
        vec2 wave = normalize(Direction1 + vec2(1e-6)) * cos(phase) * 0.35;
        vec3 n = normalize(vec3(0.5 * (b1 + b2) + wave, 1.0));
        mat2 bt = mat2(BampTrans.x, BampTrans.y, BampTrans.z, BampTrans.w);
        vec2 offset = bt * n.xy * (P2.y - 1.0) * 16.0;
        vec3 col = texture(Background, tc + offset).rgb * Color;
        float lit = max(dot(n, Vhalf), 0.0);
        col *= 1.0 - 0.6 * Shadows * clamp((0.97 - lit) * 4.0, 0.0, 1.0);
        col += vec3(pow(lit, 200.0) * 0.5) * Color;
        return col;
      }
      void main() {
        vec2 tc = gw_vTexCoord0;
        vec4 mk = texture(Mask, tc);
        vec3 src = texture(Background, tc).rgb;
        gw_FragColor = vec4(mix(src, Water(tc), mk.r * mk.a), 1.0);
      }
    %}
  }
}
