#pragma once
// The run modes the command line selects (values as the system numbers them).
namespace gw::shell {

enum class SaverMode : int {
  Configure = 0,
  Preview = 1,
  FullScreen = 2,
  Windowed = 3,
  PasswordChange = 4,
  NoOp = 5,
  InfoDialog = 6,
};

}  // namespace gw::shell
