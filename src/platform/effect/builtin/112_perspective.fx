// Perspective swing of a panel turning about a line, like a sign on its axle, a door or a
// page: inside the painted mask the picture is squeezed towards the line Ln (through the
// centre, along the line direction) by 1 + amplitude (amplitude <= 0: the panel turned
// away, seen foreshortened), and the side coming nearer grows along the line while the
// side going away shrinks, by 1 + p_amplitude / 10 times the distance from the line.
// Ln and Lt are the line and the line across it through the centre, (a, b, c) in picture
// texture coordinates with (a, b) of unit length; t and n are the unit directions across
// and along the line. Mask: grey times coverage; unpainted pixels keep the source.

param float4  Scale       = 1.7778, 1, 0.5625, 1;
param float2  Center      = 0.5, 0.5;
param float3  Ln          = 0, 1, -0.5;
param float3  Lt          = 1, 0, -0.5;
param float2  t           = 0, 1;
param float2  n           = 1, 0;
param float   amplitude   = 0;
param float   p_amplitude = 0;
param texture Mask;
param texture Background;

sampler Background unit 0 filter linear address mirror;
sampler Mask       unit 1 filter linear address clamp;

technique Main {
  pass swing {
    blend alpha;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      // Mask weight: painted grey times its coverage.
      float Painted(vec2 p) { vec4 m = texture(Mask, p); return m.r * m.a; }
      void main() {
        vec2 uv = gw_vTexCoord0;
        float across = dot(Ln, vec3(uv, 1.0));
        float along = dot(Lt, vec3(uv, 1.0));
        float fromLine = across / max(1.0 + amplitude, 0.05);
        float alongSource = along * clamp(1.0 + 0.1 * p_amplitude * fromLine, 0.2, 5.0);
        vec2 source = uv + Ln.xy * (fromLine - across) + Lt.xy * (alongSource - along);
        gw_FragColor = vec4(texture(Background, source).rgb, Painted(uv));
      }
    %}
  }
}

technique MainFX {
  pass swing {
    blend off;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      // Mask weight: painted grey times its coverage.
      float Painted(vec2 p) { vec4 m = texture(Mask, p); return m.r * m.a; }
      void main() {
        vec2 uv = gw_vTexCoord0;
        float across = dot(Ln, vec3(uv, 1.0));
        float along = dot(Lt, vec3(uv, 1.0));
        float fromLine = across / max(1.0 + amplitude, 0.05);
        float alongSource = along * clamp(1.0 + 0.1 * p_amplitude * fromLine, 0.2, 5.0);
        vec2 source = uv + Ln.xy * (fromLine - across) + Lt.xy * (alongSource - along);
        vec3 c = texture(Background, source).rgb;
        gw_FragColor = vec4(mix(texture(Background, uv).rgb, c, Painted(uv)), 1.0);
      }
    %}
  }
}
