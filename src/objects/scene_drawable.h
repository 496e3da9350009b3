#pragma once
// The part of a scene object the renderer needs to draw it: whether it reads the scene
// drawn before it, whether it is visible, its depth, and its drawing. Run-time scene
// objects implement it; the renderer knows nothing else about them.
class DS_ABRender;

namespace gw {

class SceneDrawable {
 public:
  virtual ~SceneDrawable() = default;
  // True when the object samples everything drawn before it (the scene texture).
  virtual bool NeedsSceneTexture() const = 0;
  virtual bool IsVisible() const = 0;
  // Percent: 100 lies in the picture plane, more is behind it, less in front of it.
  virtual unsigned Depth() const = 0;
  // Draws through `render`; called only while visible.
  virtual void Render(DS_ABRender& render) = 0;
};

}  // namespace gw
