
// red, then modulated
param float   gain = 0.5;
param float2  Offset = 1, -2.5e-1;
param float[3] weights = 7;
param matrix  xform;
param texture SceneTex;
param texture Bumpmap;
sampler Bumpmap unit 3 filter point address mirror;

technique Glow {
  pass first {
    blend add;
    depth_test off;
    cull ccw;
    fragment %{ void main() { gw_FragColor = vec4(1.0, 0.0, 0.0, 1.0); } %}
  }
  pass {
    blend dest_color zero;
    depth_write on;
    vertex %{
      void main() { gl_Position = gw_FixedPosition(); }
    %}
    fragment %{
      void main() { gw_FragColor = vec4(gain); }
    %}
  }
}
technique Other { pass p { fragment %{ void main() { gw_FragColor = vec4(0.0); } %} } }
