// A plant swaying in the wind: its picture (Texture, drawn on one rectangle with the
// texture's top at v = 0 and the roots at v = 1) is bent sideways, little at the roots
// and most at the top. Time is the sway clock, Frequency the sways per unit of it.
// WMagnitude is the sway of the whole plant (the top moves by that fraction of the
// picture's width), BMagnitude a quicker ripple that runs up the leaves. color multiplies
// the picture (its alpha is the object's opacity). What the bend pushes off the picture's
// sides is transparent, so the picture wants some empty room left and right.
//
// The vertex stage works out the sway of this frame once per corner; the fragment stage
// bends the picture by it.

param float   Time       = 0;
param float   Frequency  = 1;
param float   WMagnitude = 0;
param float   BMagnitude = 0;
param float4  color      = 1, 1, 1, 1;
param texture Texture;

sampler Texture unit 0 filter linear address clamp;

technique Main {
  pass plant {
    blend alpha;
    depth_test off;
    depth_write off;
    cull none;
    vertex %{
      void main() {
        gl_Position = gw_FixedPosition();
        gw_PassThrough();
        float phase = Time * Frequency * 6.2831853;
        // A main swing with a slower, weaker beat on top, so the motion never looks
        // mechanical; and the phase of the ripple.
        float sway = sin(phase) + 0.35 * sin(0.43 * phase + 1.7);
        gw_vTexCoord1 = vec2(WMagnitude * sway / 1.35, phase * 2.3);
      }
    %}
    fragment %{
      void main() {
        vec2 uv = gw_vTexCoord0;
        float h = clamp(1.0 - uv.y, 0.0, 1.0);  // 0 at the roots, 1 at the top
        float lean = gw_vTexCoord1.x * h * h;
        float ripple = BMagnitude * h * sin(gw_vTexCoord1.y + uv.y * 9.0 + uv.x * 5.0);
        vec2 p = vec2(uv.x - lean - ripple, uv.y + abs(lean) * 0.25 * h);
        bool outside = p.x < 0.0 || p.x > 1.0 || p.y > 1.0;
        gw_FragColor = outside ? vec4(0.0) : texture(Texture, p) * gw_vColor * color;
      }
    %}
  }
}
