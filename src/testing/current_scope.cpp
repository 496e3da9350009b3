#include "testing/current_scope.h"

#include "backgrounds/current_device.h"
#include "doc/store/current_store.h"
#include "slideshow/screen_view.h"

namespace gw::test {

CurrentScope::CurrentScope(gfx::Device* device, ScreenView* view, DS_DocResManager* store)
    : previousDevice_(CurrentDevice()), previousView_(CurrentScreenView()), previousStore_(CurrentResourceStore()) {
  SetCurrentDevice(device);
  SetCurrentScreenView(view);
  SetCurrentResourceStore(store);
}

CurrentScope::~CurrentScope() {
  // The store first: it may hold device objects of the device being put back.
  SetCurrentResourceStore(previousStore_);
  SetCurrentScreenView(previousView_);
  SetCurrentDevice(previousDevice_);
}

}  // namespace gw::test
