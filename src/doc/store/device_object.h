#pragma once
// An object whose device resources must follow a device loss and reset, kept by the store
// under a GUID for the objects that share it.
namespace gw {

class DeviceObject {
 public:
  virtual ~DeviceObject() = default;
  // The device was lost: release render targets and anything else a reset destroys.
  virtual void OnLostDevice() = 0;
  // The device was reset: re-create what OnLostDevice released.
  virtual void OnResetDevice() = 0;
};

}  // namespace gw
