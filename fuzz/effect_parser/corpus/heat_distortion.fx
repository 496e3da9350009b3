// Heat distortion over a flame: the scene seen through shimmering air.
// The bump map scrolls by Offset and is tiled by bump_scale (x, y scale kept square by the
// caller); its red and green channels, centred on 0.5, push the scene lookup sideways and up
// or down by at most `stenght` (in scene texture coordinates).

param float   stenght    = 0.00125;
param float2  Offset     = 0, 0;
param float2  bump_scale = 0.208, 0.208;
param texture SceneTex;
param texture Bumpmap;

sampler SceneTex unit 0 filter linear address clamp;
sampler Bumpmap  unit 1 filter linear address wrap;

technique BumpmapDistortLow2 {
  pass distort {
    blend off;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      void main() {
        vec2 bump = texture(Bumpmap, gw_vTexCoord0 * bump_scale + Offset).rg * 2.0 - 1.0;
        gw_FragColor = vec4(texture(SceneTex, gw_vTexCoord0 + bump * stenght).rgb, 1.0);
      }
    %}
  }
}
