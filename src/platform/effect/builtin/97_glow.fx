// Glowing sprites in three steps. "Blend_Max" draws the sprites with their halo picture
// (Texture1, times the vertex colour) into a private target cleared to transparent black,
// keeping the brightest halo where they overlap (premultiplied). "Blend_Screen" and
// "Blend_Normal" lay that target (Texture2) over the scene (Texture1) across the picture:
// BlendColor.rgb is the glow's colour (black: the sprites' own colours) and BlendColor.a
// its strength; screen adds it as light, normal blends it over. "Common" draws the sprites
// with their own picture (Texture1) on top.

param float4  BlendColor = 1, 1, 1, 1;
param texture Texture1;
param texture Texture2;

sampler Texture1 unit 0 filter linear address clamp;
sampler Texture2 unit 1 filter linear address clamp;

technique Blend_Max {
  pass halo {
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

technique Blend_Screen {
  pass screen {
    blend off;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      void main() {
        vec3 s = texture(Texture1, gw_vTexCoord0).rgb;
        vec4 g = min(texture(Texture2, gw_vTexCoord0), 1.0);
        vec3 own = g.a > 0.0 ? min(g.rgb / g.a, 1.0) : vec3(0.0);
        vec3 c = max(max(BlendColor.r, BlendColor.g), BlendColor.b) > 0.002 ? BlendColor.rgb : own;
        vec3 light = c * clamp(g.a * BlendColor.a, 0.0, 1.0);
        gw_FragColor = vec4(s + light * (1.0 - s), 1.0);
      }
    %}
  }
}

technique Blend_Normal {
  pass over {
    blend off;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      void main() {
        vec3 s = texture(Texture1, gw_vTexCoord0).rgb;
        vec4 g = min(texture(Texture2, gw_vTexCoord0), 1.0);
        vec3 own = g.a > 0.0 ? min(g.rgb / g.a, 1.0) : vec3(0.0);
        vec3 c = max(max(BlendColor.r, BlendColor.g), BlendColor.b) > 0.002 ? BlendColor.rgb : own;
        gw_FragColor = vec4(mix(s, c, clamp(g.a * BlendColor.a, 0.0, 1.0)), 1.0);
      }
    %}
  }
}

technique Common {
  pass sprites {
    blend alpha;
    depth_test off;
    depth_write off;
    cull none;
    fragment %{
      void main() {
        gw_FragColor = texture(Texture1, gw_vTexCoord0) * gw_vColor;
      }
    %}
  }
}
