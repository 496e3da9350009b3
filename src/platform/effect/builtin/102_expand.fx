// Expansion about a centre: inside the painted mask the picture swells outwards from
// `center` (amplitude.x) or draws in towards it (amplitude.y), like breathing.
// Coordinates are picture texture coordinates (0 ... 1 across the picture); the mask (grey
// times coverage) weights the result, so unpainted pixels keep the source exactly.
//   Main:   over the current target, blended by the mask (reads the picture).
//   MainFX: the whole picture area from the scene drawn so far, opaque.

param float4  Scale     = 1.7778, 1, 0.5625, 1;  // aspect ÷ s, 1 ÷ s (s: mask scale)
param float2  amplitude = 0, 0;                  // (swell, shrink), each >= 0
param float2  center    = 0.5, 0.5;
param texture Mask;
param texture Background;

sampler Background unit 0 filter linear address clamp;
sampler Mask       unit 1 filter linear address clamp;

technique Main {
  pass expand {
    blend alpha;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      // Mask weight: painted grey times its coverage.
      float Painted(vec2 p) { vec4 m = texture(Mask, p); return m.r * m.a; }
      void main() {
        vec2 uv = gw_vTexCoord0;
        // A point shows what lies nearer the centre when swelling, further when shrinking.
        float k = 1.0 - amplitude.x + amplitude.y;
        vec3 moved = texture(Background, center + (uv - center) * k).rgb;
        gw_FragColor = vec4(moved, Painted(uv));
      }
    %}
  }
}

technique MainFX {
  pass expand {
    blend off;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      // Mask weight: painted grey times its coverage.
      float Painted(vec2 p) { vec4 m = texture(Mask, p); return m.r * m.a; }
      void main() {
        vec2 uv = gw_vTexCoord0;
        float k = 1.0 - amplitude.x + amplitude.y;
        vec3 moved = texture(Background, center + (uv - center) * k).rgb;
        vec3 still = texture(Background, uv).rgb;
        gw_FragColor = vec4(mix(still, moved, Painted(uv)), 1.0);
      }
    %}
  }
}
