// An image sequence in a fixed rectangle. "Blend_Normal" lays the frame (Texture) over the
// scene, tinted by Color.rgb and faded by Color.a (the object's opacity times its timeline
// intensity). The vertex colour is not used: Color carries everything.

param float4  Color = 1, 1, 1, 1;
param texture Texture;

sampler Texture unit 0 filter linear address clamp;

technique Blend_Normal {
  pass p0 {
    blend alpha;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      void main() {
        gw_FragColor = texture(Texture, gw_vTexCoord0) * Color;
      }
    %}
  }
}
