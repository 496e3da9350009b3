// Perspective swing about a line, like a flag, a door or a page turning: inside the
// painted mask the picture is squeezed towards the line Ln (through the centre, along the
// line direction) as if the surface tilted away from the viewer. The squeeze is 1 +
// amplitude (amplitude <= 0 foreshortens) plus p_amplitude times the distance along the
// line from the centre (measured with Lt), which gives the far end more or less depth
// than the near end. Ln and Lt are lines (a, b, c) in picture texture coordinates with
// (a, b) of unit length; t and n are the unit directions across and along the line. Mask:
// grey times coverage; unpainted pixels keep the source.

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
        float squeeze = clamp(1.0 + amplitude + p_amplitude * along, 0.05, 20.0);
        vec2 source = uv + Ln.xy * (across / squeeze - across);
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
        float squeeze = clamp(1.0 + amplitude + p_amplitude * along, 0.05, 20.0);
        vec2 source = uv + Ln.xy * (across / squeeze - across);
        vec3 c = texture(Background, source).rgb;
        gw_FragColor = vec4(mix(texture(Background, uv).rgb, c, Painted(uv)), 1.0);
      }
    %}
  }
}
