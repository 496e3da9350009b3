// A copy of another part of the picture laid into the painted mask: each painted point
// shows the point `offset` away from it (picture texture units). The background is read
// with mirrored addressing, so an offset of one whole picture in a direction shows the
// picture mirrored in that direction: a reflection. Mask: grey times coverage; unpainted
// pixels keep the source.

param float4  Scale  = 1.7778, 1, 0.5625, 1;
param float2  offset = 0, 0;
param texture Mask;
param texture Background;

sampler Background unit 0 filter linear address mirror;
sampler Mask       unit 1 filter linear address clamp;

technique Main {
  pass copy {
    blend alpha;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      // Mask weight: painted grey times its coverage.
      float Painted(vec2 p) { vec4 m = texture(Mask, p); return m.r * m.a; }
      void main() {
        vec2 uv = gw_vTexCoord0;
        gw_FragColor = vec4(texture(Background, uv + offset).rgb, Painted(uv));
      }
    %}
  }
}

technique MainFX {
  pass copy {
    blend off;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      // Mask weight: painted grey times its coverage.
      float Painted(vec2 p) { vec4 m = texture(Mask, p); return m.r * m.a; }
      void main() {
        vec2 uv = gw_vTexCoord0;
        vec3 c = mix(texture(Background, uv).rgb, texture(Background, uv + offset).rgb, Painted(uv));
        gw_FragColor = vec4(c, 1.0);
      }
    %}
  }
}
