// Displacement: the painted part of the picture shown shifted by `Direction` (texture units).

param float2  Scale     = 1, 1;
param float2  Direction = 0, 0;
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
      void main() {
        vec4 mk = texture(Mask, gw_vTexCoord0);
        gw_FragColor = vec4(texture(Background, gw_vTexCoord0 + Direction).rgb, mk.r * mk.a);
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
        vec3 src = texture(Background, gw_vTexCoord0).rgb;
        vec3 moved = texture(Background, gw_vTexCoord0 + Direction).rgb;
        gw_FragColor = vec4(mix(src, moved, mk.r * mk.a), 1.0);
      }
    %}
  }
}
