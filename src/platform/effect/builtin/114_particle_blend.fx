// Particle layers composed with the scene by a blend mode. The particles are first drawn
// into a screen-sized target ("BlendMask" over transparent black, "JoinMask" over
// transparent white), which then holds their colour premultiplied by their coverage on
// top of the clear colour. The compose techniques draw the picture quad: MaskClear (the
// clear colour) is taken out again, and the result lies over the scene normally
// ("CommonTex"), added to it ("Blend_SumTex"), screened with it ("Blend_ScreenTex") or
// dodging it ("Blend_ColorDodgeTex"). Screen and dodge read the scene in Texture1 and the
// particles in Texture2.
//
// The glow pass of falling stars and fireworks: "BlendMask_Max" keeps the brightest of the
// particles (again premultiplied) in a target cleared to transparent black, so crowded
// trails do not burn out to white; once for the stars and trail and once, in a second
// target, for their glows; "Main" lays the glow (Texture2) onto the
// scene (Texture1) as light and the stars and trail (Texture3) over that.

param float3  MaskClear = 0, 0, 0;
param texture Texture1;
param texture Texture2;
param texture Texture3;

sampler Texture1 unit 0 filter linear address clamp;
sampler Texture2 unit 1 filter linear address clamp;
sampler Texture3 unit 2 filter linear address clamp;

technique BlendMask {
  pass quads {
    blend one inv_src_alpha;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      void main() {
        vec4 c = texture(Texture1, gw_vTexCoord0) * gw_vColor;
        gw_FragColor = vec4(c.rgb * c.a, c.a);
      }
    %}
  }
}

technique JoinMask {
  pass quads {
    blend one inv_src_alpha;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      void main() {
        vec4 c = texture(Texture1, gw_vTexCoord0) * gw_vColor;
        gw_FragColor = vec4(c.rgb * c.a, c.a);
      }
    %}
  }
}

technique CommonTex {
  pass over {
    blend one inv_src_alpha;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      void main() {
        vec4 t = texture(Texture1, gw_vTexCoord0);
        gw_FragColor = vec4(max(t.rgb - MaskClear * (1.0 - t.a), 0.0), t.a);
      }
    %}
  }
}

technique Blend_SumTex {
  pass add {
    blend one one;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      void main() {
        vec4 t = texture(Texture1, gw_vTexCoord0);
        gw_FragColor = vec4(max(t.rgb - MaskClear * (1.0 - t.a), 0.0), 0.0);
      }
    %}
  }
}

technique Blend_ScreenTex {
  pass screen {
    blend off;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      void main() {
        vec3 s = texture(Texture1, gw_vTexCoord0).rgb;
        vec4 t = texture(Texture2, gw_vTexCoord0);
        vec3 p = max(t.rgb - MaskClear * (1.0 - t.a), 0.0);
        gw_FragColor = vec4(s + p * (1.0 - s), 1.0);
      }
    %}
  }
}

technique Blend_ColorDodgeTex {
  pass dodge {
    blend off;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      void main() {
        vec3 s = texture(Texture1, gw_vTexCoord0).rgb;
        vec4 t = texture(Texture2, gw_vTexCoord0);
        vec3 c = min(max(t.rgb - MaskClear * (1.0 - t.a), 0.0) / max(t.a, 1.0 / 255.0), 1.0);
        vec3 dodged = min(s / max(1.0 - c, 1.0 / 255.0), 1.0);
        gw_FragColor = vec4(mix(s, dodged, t.a), 1.0);
      }
    %}
  }
}

technique BlendMask_Max {
  pass quads {
    blend max;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      void main() {
        vec4 c = texture(Texture1, gw_vTexCoord0) * gw_vColor;
        gw_FragColor = vec4(c.rgb * c.a, c.a);
      }
    %}
  }
}

technique Main {
  pass glow {
    blend off;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      void main() {
        vec3 s = texture(Texture1, gw_vTexCoord0).rgb;
        vec4 g = min(texture(Texture2, gw_vTexCoord0), 1.0);
        vec4 f = min(texture(Texture3, gw_vTexCoord0), 1.0);
        vec3 lit = min(s + g.rgb, 1.0);
        gw_FragColor = vec4(lit * (1.0 - f.a) + f.rgb, 1.0);
      }
    %}
  }
}
