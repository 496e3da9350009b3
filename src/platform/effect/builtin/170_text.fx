// Text pictures on a sprite quad.
//   Texture1  the picture of the text (made when the show was authored)
//   Shift     (u, v): how far the picture has moved, in copies of the picture
// "CommonVretexColor" lays the picture over the scene times the vertex colour (tint and
// the timeline's fade). "ScrollText" does the same with the picture moved by Shift inside
// the quad; the texture coordinates may run past 1, one copy of the picture per unit, so
// the picture repeats across the quad and wraps around as it moves.

param texture Texture1;
param float2  Shift = 0, 0;

sampler Texture1 unit 0 filter linear address wrap;

technique CommonVretexColor {
  pass p0 {
    blend alpha;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      void main() {
        gw_FragColor = texture(Texture1, clamp(gw_vTexCoord0, 0.0, 1.0)) * gw_vColor;
      }
    %}
  }
}

technique ScrollText {
  pass p0 {
    blend alpha;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      void main() {
        gw_FragColor = texture(Texture1, fract(gw_vTexCoord0 - Shift)) * gw_vColor;
      }
    %}
  }
}
