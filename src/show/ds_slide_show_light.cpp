#include "show/ds_slide_show_light.h"

#include <cmath>

#include "backgrounds/current_device.h"
#include "backgrounds/ds_2d_light.h"
#include "base/error.h"
#include "doc/archive.h"
#include "doc/object_io.h"
#include "doc/read_object.h"
#include "doc/stream_reader_archive.h"
#include "platform/gfx/device.h"
#include "show/ds_audio_file.h"
#include "show/ds_slide_container.h"
#include "show/read_failure.h"

namespace {

constexpr size_t kMinObjectBytes = 8;  // an empty class name and a version

[[noreturn]] void FailRead(gw::Archive& ar, const std::string& problem) {
  gw::FailShowRead(ar, "DS_SlideShow_Light", problem);
}

}  // namespace

DS_SlideShow_Light::DS_SlideShow_Light() = default;
DS_SlideShow_Light::~DS_SlideShow_Light() = default;

void DS_SlideShow_Light::Serialize(gw::Archive& ar, uint32_t /*version: one layout only*/) {
  uint32_t count = static_cast<uint32_t>(slides.size());
  if (ar.BeginList("slides", count, kMinObjectBytes)) {
    if (ar.IsReading()) {
      slides.clear();
      current_.reset();
      hasOverlay_ = false;
      nextSlide_ = 1;
      for (uint32_t i = 0; i < count; ++i) {
        std::shared_ptr<DS_SlideContainer> slide(gw::ReadSlide(ar));
        // Neither an unknown class nor "no slide" can be played: refuse the show here,
        // before anything behind it is misread.
        if (slide == nullptr) FailRead(ar, gw::StreamMetUnknownClass(ar) ? "a slide of an unknown class" : "an empty slide");
        slides.push_back(std::move(slide));
      }
    } else {
      for (auto& slide : slides) gw::WriteObject(ar, nullptr, slide.get());
    }
  }
  ar.EndList();
  if (ar.IsReading() && slides.empty()) FailRead(ar, "a show without slides");

  gw::ListOf(ar, "audioFiles", audioFiles, kMinObjectBytes, [](gw::Archive& a, std::shared_ptr<DS_AudioFile>& f) {
    if (f == nullptr) f = std::make_shared<DS_AudioFile>();
    gw::FixedObject(a, nullptr, *f);
  });
}

size_t DS_SlideShow_Light::CurrentSlideIndex() const {
  for (size_t i = 0; i < slides.size(); ++i) {
    if (slides[i] == current_) return i;
  }
  return slides.size();
}

void DS_SlideShow_Light::CreateObjects() {
  for (auto& slide : slides) slide->CreateObjects();
}

void DS_SlideShow_Light::SetPicturePosition(int mode) {
  for (auto& slide : slides) {
    if (slide->background) slide->background->SetPicturePosition(mode);
  }
}

gw::OverlayQuad DS_SlideShow_Light::GetScreenQuad() const {
  const gw::gfx::Device* device = gw::CurrentDevice();
  const float w = device ? static_cast<float>(device->BackBufferWidth()) : 0.0f;
  const float h = device ? static_cast<float>(device->BackBufferHeight()) : 0.0f;
  gw::OverlayQuad q{};
  q.vertices[0] = {0, h, 0, 1, 0};
  q.vertices[1] = {0, 0, 0, 1, 0};
  q.vertices[2] = {w, h, 0, 1, 0};
  q.vertices[3] = {w, 0, 0, 1, 0};
  return q;
}

void DS_SlideShow_Light::SetOverlayAlpha(float a) {
  // Times from outside may be negative or NaN: the alpha stays within 0 ... 1.
  if (!(a > 0.0f)) a = 0.0f;
  if (a > 1.0f) a = 1.0f;
  const uint32_t alpha = static_cast<uint32_t>(a * 255.0f);
  for (auto& v : overlay_.vertices) v.color = (v.color & 0x00FFFFFFu) | (alpha << 24);
}

void DS_SlideShow_Light::StartSlide() {
  DS_SlideContainer& slide = *current_;
  if (const gw::gfx::Device* device = gw::CurrentDevice(); device && device->BackBufferWidth() != 0) {
    slide.SetScreenSize(device->BackBufferWidth(), device->BackBufferHeight());
  }
  if (slide.background) slide.background->EnableCameraMotion(true);
  slide.Restart();
  slide.SetSoundsActive(true);
}

void DS_SlideShow_Light::Update(float t) {
  lastTime_ = t;
  if (slides.empty()) return;  // a show made in code without slides shows nothing
  if (current_ == nullptr || !hasOverlay_) {
    current_ = slides.front();
    slideStart_ = t - current_->fadeIn.Value();
    StartSlide();
    overlay_ = GetScreenQuad();
    hasOverlay_ = true;
  } else if (slides.size() >= 2) {
    const bool hold = current_->hold.Value() == 1;
    float fadeIn = current_->fadeIn.Value();
    float fadeOut = current_->fadeOut.Value();
    float display = current_->displayTime.Value();
    if (!hold && fadeIn + display + fadeOut < t - slideStart_) {
      current_->SetSoundsActive(false);
      if (nextSlide_ >= slides.size()) nextSlide_ = 0;
      // The slide going off gives back its scene targets (two screen-sized render targets);
      // it makes them again when it next starts. Kept, every slide of a long show would hold
      // its own pair all the time.
      if (current_->background && slides[nextSlide_] != current_) current_->background->ReleaseDeviceObjects();
      current_ = slides[nextSlide_];
      slideStart_ = t;
      nextSlide_ = nextSlide_ + 1 < slides.size() ? nextSlide_ + 1 : 0;
      StartSlide();
      fadeIn = current_->fadeIn.Value();
      fadeOut = current_->fadeOut.Value();
      display = current_->displayTime.Value();
    }
    const bool holdNow = current_->hold.Value() == 1;
    const float e = t - slideStart_;
    float a = 0.0f;
    if (e < fadeIn) {
      a = (fadeIn - e) / fadeIn;
    } else if (!holdNow && e > fadeIn + display) {
      a = (e - (fadeIn + display)) / fadeOut;
    }
    SetOverlayAlpha(a);
  }
  current_->UpdateSlide(t);
}

void DS_SlideShow_Light::Render(bool keepTarget) {
  if (current_ == nullptr || current_->background == nullptr) return;
  current_->RenderSlide(keepTarget);
  current_->background->EndFrame(keepTarget);
  // A clear overlay changes nothing, but blending it would still touch every pixel of the
  // screen each frame: most of a plain slide's time is spent without a fade.
  if (OverlayAlpha() != 0) current_->background->DrawOverlay(overlay_);
}

void DS_SlideShow_Light::OnDeviceLost() {
  for (auto& slide : slides) slide->OnDeviceLost();
}

void DS_SlideShow_Light::OnDeviceReset() {
  // Objects of every slide made their device resources at creation; the backgrounds of
  // other slides prepare theirs when they start.
  for (auto& slide : slides) slide->PrepareObjectDevices();
  if (current_ == nullptr) return;
  // The back buffer may come back with another size: the overlay and the current slide
  // follow it (its alpha stays).
  if (hasOverlay_) {
    const gw::OverlayQuad quad = GetScreenQuad();
    for (int i = 0; i < 4; ++i) {
      overlay_.vertices[i].x = quad.vertices[i].x;
      overlay_.vertices[i].y = quad.vertices[i].y;
    }
  }
  if (const gw::gfx::Device* device = gw::CurrentDevice(); device && device->BackBufferWidth() != 0) {
    current_->SetScreenSize(device->BackBufferWidth(), device->BackBufferHeight());
  }
  if (current_->background) current_->background->PrepareDeviceState();
}
