#pragma once
// Makes a device, a screen view and a resource store current for as long as the scope
// lives, and puts back what was current before. Any of them may be null (none current).
// The scope must end before what it names is destroyed: declare it after them.
namespace gw {
class ScreenView;
namespace gfx {
class Device;
}
}  // namespace gw
class DS_DocResManager;

namespace gw::test {

class CurrentScope {
 public:
  CurrentScope(gfx::Device* device, ScreenView* view, DS_DocResManager* store = nullptr);
  ~CurrentScope();
  CurrentScope(const CurrentScope&) = delete;
  CurrentScope& operator=(const CurrentScope&) = delete;

 private:
  gfx::Device* previousDevice_;
  ScreenView* previousView_;
  DS_DocResManager* previousStore_;
};

}  // namespace gw::test
