#include "app/screen_player.h"

#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "base/ds_string.h"
#include "base/stop_request.h"
#include "doc/store/ds_doc_res_manager.h"
#include "doc/store/texture_loading.h"
#include "platform/audio/mixer.h"
#include "platform/gfx/device.h"
#include "resources/executable_resources.h"
#include "resources/resource_modules.h"
#include "show/ds_audio_file.h"
#include "show/ds_slide_show_light.h"
#include "showload/load_slide_show.h"
#include "slideshow/placement.h"
#include "sound/audio_source.h"
#include "sound/music_playlist.h"
#include "sound/sound_volume.h"

namespace gw::app {

namespace {

sound::SoundPreferences ReadPreferences(const PlayerServices* services) {
  return services && services->readSoundPreferences ? services->readSoundPreferences() : sound::SoundPreferences{};
}

// The show's audio files, ready to play from memory (or from an existing stored file).
std::vector<sound::AudioSource> AudioSources(const DS_SlideShow_Light& show) {
  std::vector<sound::AudioSource> files;
  files.reserve(show.audioFiles.size());
  for (const auto& file : show.audioFiles) {
    if (!file) continue;
    // The block's name is the file's path when the show was made; older shows may have
    // only the file name.
    const std::u16string& name = file->data.name.empty() ? file->fileName : file->data.name;
    files.push_back(sound::PrepareAudioFile(gw::ToUtf8(name), file->data.bytes));
  }
  return files;
}

}  // namespace

ScreenPlayer::ScreenPlayer() = default;

ScreenPlayer::~ScreenPlayer() {
  // The playlist refers to the process's music stream: stop using it before anything else goes.
  playlist_.reset();
  slideshow_.reset();
  store_.reset();
}

size_t ScreenPlayer::musicPosition() const { return playlist_ ? playlist_->position() : 0; }
size_t ScreenPlayer::musicFileCount() const { return playlist_ ? playlist_->files().size() : 0; }

Error ScreenPlayer::Draw(gfx::Device& device, float appTime) {
  if (loaded_) {
    // The pictures decoded since the last frame become textures, a few milliseconds' worth.
    if (store_) store_->UploadDecodedPictures();
    if (slideshow_) {
      slideshow_->Update(appTime);
      if (device.BeginScene()) {
        slideshow_->Render(false);
        device.EndScene();
      }
    }
    return {kS_OK, {}};
  }
  if (splashShown_) return LoadAndStart(device);
  DrawSplash(device);
  return {kS_OK, {}};
}

void ScreenPlayer::DrawSplash(gfx::Device& device) {
  splashTexture_.reset();
  Error error;
  splashTexture_ = store::CreateStartupTexture(device, res::BuiltinResourceModules(), &error).texture;

  // A square two thirds of the (whole-pixel) back-buffer height, centred.
  const float w = static_cast<float>(device.BackBufferWidth());
  const float h = static_cast<float>(device.BackBufferHeight());
  const float side = h * 2.0f / 3.0f;
  const float x0 = (w - side) / 2.0f, y0 = (h - side) / 2.0f;
  const float x1 = x0 + side, y1 = y0 + side;
  constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
  const gfx::VertexRhwCT quad[4] = {
      {x0, y1, 0, 1, kOpaqueWhite, 0, 1},
      {x0, y0, 0, 1, kOpaqueWhite, 0, 0},
      {x1, y1, 0, 1, kOpaqueWhite, 1, 1},
      {x1, y0, 0, 1, kOpaqueWhite, 1, 0},
  };
  if (!splashQuad_) splashQuad_ = device.CreateVertexBuffer(sizeof quad, gfx::BufferUsage::Static);
  if (splashQuad_) {
    if (void* bytes = splashQuad_->Lock()) {
      std::memcpy(bytes, quad, sizeof quad);
      splashQuad_->Unlock();
    }
  }

  if (device.BeginScene()) {
    device.Clear(gfx::kClearTarget | gfx::kClearDepth | gfx::kClearStencil, 0x00000000u, 1.0f, 0);
    // Without its picture the start-up frame stays black.
    if (splashTexture_ && splashQuad_) {
      gfx::SamplerState sampler = gfx::SamplerState::LinearClamp();
      device.SetSampler(0, sampler);
      device.SetTexture(0, splashTexture_);
      device.SetTextureStage(0, gfx::TextureStageState::Default(0));
      device.SetTextureStage(1, gfx::TextureStageState::Default(1));
      device.SetBlend(gfx::BlendState::Opaque());
      device.SetProgram(nullptr);
      device.SetVertexSource(splashQuad_, gfx::kVertexRhwCT);
      device.DrawPrimitive(gfx::PrimitiveType::TriangleStrip, 0, 2);
    }
    device.EndScene();
  }
  splashShown_ = true;
}

Error ScreenPlayer::LoadAndStart(gfx::Device& device) {
  loaded_ = true;
  try {
    std::span<const uint8_t> bytes;
    Error error = services_ && services_->showBytes ? services_->showBytes(&bytes) : res::LoadShowResource(&bytes);
    if (error.code != kS_OK) return error;
    error = LoadSlideShow(bytes, &device, &slideshow_, &store_);
    // Given up because the saver is ending: no error to show, the shell ends it.
    if (error.code != kS_OK && StopRequested()) return {kS_OK, {}};
    if (error.code != kS_OK) return error;
    // The load made the new store current, so the objects find their resources in it.
    slideshow_->CreateObjects();
    std::vector<sound::AudioSource> files = AudioSources(*slideshow_);
    slideshow_->SetPicturePosition(services_ && services_->picturePosition ? services_->picturePosition()
                                                                          : kPlaceFill);
    if (services_ && services_->mixer) {
      playlist_ = std::make_unique<sound::MusicPlaylist>(
          services_->mixer->music(), [services = services_] { return ReadPreferences(services); }, services_->temp);
      playlist_->Start(std::move(files));
      audio::SoundOutput& output = services_->mixer->sound();
      if (output.IsOpen()) sound::ApplyMasterVolume(output, ReadPreferences(services_));
    }
  } catch (const HResultException& e) {
    slideshow_.reset();
    return e.error();
  } catch (const std::bad_alloc&) {
    slideshow_.reset();
    return {kE_OUTOFMEMORY, "out of memory while loading the show"};
  } catch (const std::exception& e) {
    slideshow_.reset();
    return {kE_MediaNotFound, e.what()};
  }
  return {kS_OK, {}};
}

void ScreenPlayer::OnMediaEvent(int code) {
  if (playlist_) playlist_->OnMediaEvent(code);
}

void ScreenPlayer::ReleaseVolatileResources() {
  if (services_ && services_->mixer) sound::ReleaseSound(*services_->mixer);
  if (slideshow_) slideshow_->OnDeviceLost();
}

void ScreenPlayer::RestoreAfterReset(bool restartMusic) {
  if (!slideshow_) return;
  slideshow_->OnDeviceReset();
  if (!services_ || !services_->mixer) return;
  // Releasing put the output back to full level: a muted user stays muted.
  audio::SoundOutput& output = services_->mixer->sound();
  if (output.IsOpen()) sound::ApplyMasterVolume(output, ReadPreferences(services_));
  audio::MusicStream& music = services_->mixer->music();
  if (restartMusic && playlist_ && !playlist_->files().empty() && !music.IsOpen() && music.Open()) {
    playlist_->Start(playlist_->files());
  }
}

}  // namespace gw::app
