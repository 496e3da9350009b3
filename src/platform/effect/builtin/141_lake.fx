// The mirror lake of the lake background. Texture set 0 is the ripple map's coordinate,
// set 1 the picture's, already flipped about the water line. The ripple map holds slopes
// centred on 0.5 (red across, green down); they push the picture lookup through BumpMatrix
// (m00, m01, m10, m11: u' = u + du m00 + dv m10, v' = v + du m01 + dv m11). Reflection
// scales the mirrored picture's brightness; Flow scrolls the ripples towards the shore.
// Texture coordinate 0's v is 0 at the water line and grows towards the shore.

param float4  BumpMatrix = 0.04, 0, 0, 0.04;
param float   Reflection = 1;
param float   Flow       = 0;
param texture Ripple;
param texture Picture;

sampler Picture unit 0 filter linear address mirror;
sampler Ripple  unit 1 filter linear address wrap;

technique Lake {
  pass mirror {
    blend off;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      void main() {
        // Far off, at the water line, the ripples are too fine to see: they fade in over the
        // first ripple tile towards the shore.
        float nearness = smoothstep(0.0, 1.0, gw_vTexCoord0.y);
        vec2 d = (texture(Ripple, gw_vTexCoord0 - vec2(0.0, Flow)).rg * 2.0 - 1.0) * nearness;
        vec2 bump = vec2(d.x * BumpMatrix.x + d.y * BumpMatrix.z, d.x * BumpMatrix.y + d.y * BumpMatrix.w);
        vec3 c = texture(Picture, gw_vTexCoord1 + bump).rgb * Reflection;
        gw_FragColor = vec4(c, 1.0);
      }
    %}
  }
}
