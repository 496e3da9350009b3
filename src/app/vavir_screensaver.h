#pragma once
// CVavirScreensaver: the screensaver itself. The shell runs the modes, windows, devices
// and the frame loop; this class fills in its operations with ten per-screen players (one
// per possible render unit), the process's music and the preferences.
#include <array>
#include <memory>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/frame_report.h"
#include "app/screen_player.h"
#include "app/settings/preferences.h"
#include "app/text_links.h"
#include "shell/d3d_screensaver.h"

namespace gw::audio {
class SoundOutput;
}

namespace gw::app {

// The settings key under which the preferences and the per-screen display settings live.
inline constexpr std::string_view kSettingsKey = settings::kPreferenceKey;

class CVavirScreensaver : public shell::CD3DScreensaver {
 public:
  static constexpr int kPlayerCount = 10;

  // `mixer` carries the music and the sound output (null: the saver is silent); it must
  // outlive the saver.
  CVavirScreensaver(shell::SaverPlatform& platform, audio::Mixer* mixer);
  ~CVavirScreensaver() override;

  // The shell's preparation, then the music stream in the full-screen and test modes.
  HRESULT Prepare(const std::u16string& commandLine) override;
  void ShowConfigDialog() override;
  void ShowInfoDialog(shell::WindowHandle parent) override;
  // The per-screen display settings and the frame-rate limit.
  void LoadSettings() override;
  int SoundDialogProc() override;
  void OnUnitSelected(int unit) override;
  HRESULT AcceptDevice(const shell::DeviceCaps& caps, uint32_t behaviour, shell::Format backBuffer) override;
  HRESULT ResetDeviceResources() override;
  HRESULT Draw() override;
  HRESULT ReleaseVolatileResources() override;
  void OnMediaEvent(int code) override;
  HRESULT Cleanup() override;
  // In the windowed test mode, pointer moves and presses also go to the text links of the
  // slide on screen; then the shell's handling.
  void SaverProc(const shell::SaverEvent& event) override;

  ScreenPlayer& player(int index) { return players_.at(static_cast<size_t>(index)); }
  ScreenPlayer* currentPlayer() const { return currentPlayer_; }
  // Seconds since 1970 at which the information mode started (0 before).
  int64_t infoShownAt() const { return infoShownAt_; }
  // The measuring mode (GLIMWRIGHT_BENCHMARK set and not "0"): frames as fast as they can
  // be drawn, and frames a second with CPU time per frame, slide by slide, on stderr.
  static bool BenchmarkRequested();
  // What the players use; tests replace the show or the preferences here before Run.
  PlayerServices& services() { return services_; }

 private:
  std::array<ScreenPlayer, kPlayerCount> players_;
  ScreenPlayer* currentPlayer_ = nullptr;
  PlayerServices services_;
  // When every screen plays, the first screen's player has the music and the sounds; the
  // others play the show silently with these services (the same, without the mixer).
  PlayerServices silentServices_;
  int currentUnit_ = -1;
  audio::SoundOutput* soundOutput_ = nullptr;  // the open sound output, once opened
  int64_t infoShownAt_ = 0;
  bool musicOpened_ = false;  // the mode plays music and the stream opened
  // Installed for text links in the windowed test mode only.
  WebTextLinkHandler linkHandler_;
  std::unique_ptr<FrameReport> report_;  // the measuring mode only

  void FramePresented() override;
};

}  // namespace gw::app
