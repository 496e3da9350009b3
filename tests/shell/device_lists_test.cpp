/*
 * Checks how the shell turns a display system's adapters into records of device kinds and modes,
 * and how it picks adapters, modes, depth formats, vertex-processing behaviour and fallbacks from
 * those records. Each test builds a FakeDisplay, usually through HardwareAdapter, which gives a
 * HAL kind with hardware transform and lighting plus a pure device, and a SW kind without them.
 * Both kinds accept X8R8G8B8 and A8R8G8B8 back buffers. BuildAdapterRecord runs on adapter 0, and
 * its record feeds the Choose* helpers or the device creation calls, whose every attempt the fake
 * keeps in display.calls. Where a null confirm callback is passed, the tests expect it to refuse
 * nothing the caps allow.
 */
#include <gtest/gtest.h>

#include "fakes.h"
#include "shell/device_lists.h"

namespace gw::shell {
namespace {

using testing::FakeAdapter;
using testing::FakeDisplay;
using testing::HardwareAdapter;

// Builds a mode record of the given size and format with 0 and Format::Unknown in its last two
// fields, so the selection helpers can be fed lists directly without a display.
ModeRecord M(uint32_t w, uint32_t h, Format f = Format::X8R8G8B8) { return {w, h, f, 0, Format::Unknown}; }

// The test expects three sizes to go. 639x480 is narrower than 640 and 640x399 is lower than 400.
// The 75 Hz 1024x768 merges with the 60 Hz one. The R5G6B5 mode never comes back from
// EnumAdapterModes for X8R8G8B8. That leaves five sizes, in ascending order.
TEST(BuildAdapterRecord, FiltersDeduplicatesAndSortsModes) {
  FakeDisplay display;
  FakeAdapter a = HardwareAdapter({{1024, 768}, {639, 480}, {640, 399}, {640, 400}, {800, 600}, {640, 480}, {800, 480}});
  a.modes.push_back({1024, 768, 75, Format::X8R8G8B8});  // another refresh rate: same mode
  a.modes.push_back({1280, 1024, 60, Format::R5G6B5});   // not enumerated (only X8R8G8B8 is asked for)
  display.adapters = {a};
  DeviceListOptions options;
  AdapterRecord r = BuildAdapterRecord(display, 0, options, nullptr);
  // Both kinds of HardwareAdapter survive, HAL listed before SW.
  ASSERT_EQ(r.deviceKinds.size(), 2u);
  EXPECT_EQ(r.deviceKinds[0].type, DeviceType::HAL);
  EXPECT_STREQ(r.deviceKinds[0].typeName, "HAL");
  EXPECT_EQ(r.deviceKinds[1].type, DeviceType::SW);
  std::vector<std::pair<uint32_t, uint32_t>> sizes;
  for (const ModeRecord& m : r.deviceKinds[0].modes) sizes.push_back({m.width, m.height});
  EXPECT_EQ(sizes, (std::vector<std::pair<uint32_t, uint32_t>>{{640, 400}, {640, 480}, {800, 480}, {800, 600}, {1024, 768}}));
  EXPECT_EQ(r.deviceKinds[0].chosenMode, 1);  // 640 x 480
  EXPECT_TRUE(r.deviceKinds[0].windowedOk);
  EXPECT_TRUE(r.hasHardware && r.hardwareUsable && r.hasSoftware && r.softwareUsable);
  // The HAL caps allow transform and lighting and a pure device, and the null callback refuses
  // nothing, so the first behaviour tried, pure hardware, is kept; D16 is taken from the fake's
  // default set of D16 and D24S8.
  EXPECT_EQ(r.deviceKinds[0].modes[0].behaviour, kHardwareVertexProcessing | kPureDevice);
  EXPECT_EQ(r.deviceKinds[0].modes[0].depthFormat, Format::D16);
  // The SW kind's caps leave transform and lighting off, so only software vertex processing is
  // offered.
  EXPECT_EQ(r.deviceKinds[1].modes[0].behaviour, kSoftwareVertexProcessing);
}

// Both sizes miss the minimum, one being 639 wide and the other 399 high, so each kind exists but
// lists no mode.
TEST(BuildAdapterRecord, NoLargeEnoughModeMeansNoUsableKinds) {
  FakeDisplay display;
  display.adapters = {HardwareAdapter({{639, 480}, {1024, 399}})};
  AdapterRecord r = BuildAdapterRecord(display, 0, {}, nullptr);
  EXPECT_TRUE(r.hasHardware);  // the device type exists ...
  EXPECT_FALSE(r.hardwareUsable);  // ... but has no mode
  EXPECT_FALSE(r.softwareUsable);
  // Nothing full screen; a window still draws with the desktop format.
  for (const DeviceKindRecord& kind : r.deviceKinds) EXPECT_TRUE(kind.modes.empty());
  // Full screen needs a listed mode, while a window needs only a confirmed desktop format, so the
  // two choosers answer differently here.
  EXPECT_EQ(ChooseFullScreenKind(r, false), -1);
  ASSERT_GE(ChooseWindowedKind(r, false), 0);
  EXPECT_EQ(r.deviceKinds[ChooseWindowedKind(r, false)].type, DeviceType::HAL);
}

// 130 distinct widths from 640 to 769, all valid, are more than the cap, so the list holds exactly
// kMaxCollectedModes entries.
TEST(BuildAdapterRecord, ModeCollectionStopsAtOneHundred) {
  FakeDisplay display;
  std::vector<std::pair<uint32_t, uint32_t>> sizes;
  for (uint32_t i = 0; i < 130; ++i) sizes.push_back({640 + i, 480});
  display.adapters = {HardwareAdapter(sizes)};
  AdapterRecord r = BuildAdapterRecord(display, 0, {}, nullptr);
  ASSERT_FALSE(r.deviceKinds.empty());
  EXPECT_EQ(r.deviceKinds[0].modes.size(), kMaxCollectedModes);
}

TEST(BuildAdapterRecord, DesktopFormatNotConfirmedMeansNoWindow) {
  FakeDisplay display;
  FakeAdapter a = HardwareAdapter({{800, 600}});
  // The fake kinds accept only X8R8G8B8 and A8R8G8B8 back buffers, so this desktop format fails
  // CheckDeviceType; the kinds remain but none may run in a window.
  a.desktop.format = Format::R5G6B5;  // the kinds only take 32-bit formats
  display.adapters = {a};
  AdapterRecord r = BuildAdapterRecord(display, 0, {}, nullptr);
  ASSERT_FALSE(r.deviceKinds.empty());
  EXPECT_FALSE(r.deviceKinds[0].windowedOk);
  EXPECT_EQ(ChooseWindowedKind(r, false), -1);
}

// With transform-and-light and pure-device caps, the candidates are tried as pure hardware,
// hardware, mixed, then software, and the first one the callback answers kS_OK for is returned.
TEST(ChooseBehaviour, FirstAcceptedWins) {
  DeviceCaps tnl;
  tnl.hardwareTransformAndLight = true;
  tnl.pureDevice = true;
  // Refuses only behaviours carrying kPureDevice, so plain hardware processing is the next one
  // accepted.
  auto rejectPure = [](const DeviceCaps&, uint32_t b, Format) { return (b & kPureDevice) ? kE_FAIL : kS_OK; };
  EXPECT_EQ(ChooseBehaviour(tnl, Format::X8R8G8B8, rejectPure), uint32_t{kHardwareVertexProcessing});
  // Refuses anything with the hardware flag, which the pure behaviour also carries, so mixed is
  // the first left.
  auto onlyMixedOrSw = [](const DeviceCaps&, uint32_t b, Format) {
    return (b & kHardwareVertexProcessing) ? kE_FAIL : kS_OK;
  };
  EXPECT_EQ(ChooseBehaviour(tnl, Format::X8R8G8B8, onlyMixedOrSw), uint32_t{kMixedVertexProcessing});
  DeviceCaps plain;
  // Caps without transform and light offer only software processing, and the null callback accepts
  // it.
  EXPECT_EQ(ChooseBehaviour(plain, Format::X8R8G8B8, nullptr), uint32_t{kSoftwareVertexProcessing});
  auto none = [](const DeviceCaps&, uint32_t, Format) { return kE_FAIL; };
  // When every candidate is refused there is no behaviour at all.
  EXPECT_EQ(ChooseBehaviour(tnl, Format::X8R8G8B8, none), std::nullopt);
}

// A kind is dropped when the callback refuses everything, or when a depth buffer is wanted and no
// depth format passes. Turning the depth buffer off brings both kinds back.
TEST(BuildAdapterRecord, RefusedFormatsAndMissingDepthLeaveNoModes) {
  FakeDisplay display;
  display.adapters = {HardwareAdapter({{800, 600}})};
  auto none = [](const DeviceCaps&, uint32_t, Format) { return kE_FAIL; };
  EXPECT_TRUE(BuildAdapterRecord(display, 0, {}, none).deviceKinds.empty());
  display.adapters[0].kinds[DeviceType::HAL].depthFormats.clear();
  display.adapters[0].kinds[DeviceType::SW].depthFormats.clear();
  EXPECT_TRUE(BuildAdapterRecord(display, 0, {}, nullptr).deviceKinds.empty());
  DeviceListOptions noDepth;
  noDepth.useDepthBuffer = false;
  EXPECT_EQ(BuildAdapterRecord(display, 0, noDepth, nullptr).deviceKinds.size(), 2u);
}

// depthFormats is a std::set, so the order written below is not an order of trial; the answer
// follows ChooseDepthFormat's own preference and minimums.
TEST(ChooseDepthFormat, OrderAndMinimums) {
  FakeDisplay display;
  display.adapters = {HardwareAdapter({{800, 600}})};
  auto& depth = display.adapters[0].kinds[DeviceType::HAL].depthFormats;
  DeviceListOptions o;
  auto pick = [&] { return ChooseDepthFormat(display, 0, DeviceType::HAL, Format::X8R8G8B8, Format::X8R8G8B8, o); };
  depth = {Format::D16, Format::D32, Format::D24S8};
  EXPECT_EQ(pick(), Format::D16);
  depth = {Format::D15S1, Format::D24S8, Format::D24X8};
  EXPECT_EQ(pick(), Format::D24X8);  // D15S1 has too few depth bits
  // One stencil bit is now required, which D24X8 lacks, so D24S8 becomes the only fit.
  o.minStencilBits = 1;
  EXPECT_EQ(pick(), Format::D24S8);
  depth = {Format::D32};
  EXPECT_EQ(pick(), std::nullopt);  // no stencil
}

// An empty list, or one with no 640x480 entry, gives 0. Otherwise the last 640x480 entry is taken,
// except that an R5G6B5 640x480 is taken ahead of a later X1R5G5B5 one.
TEST(DefaultModeIndex, LastOr16Bit640x480) {
  EXPECT_EQ(DefaultModeIndex({}), 0);
  EXPECT_EQ(DefaultModeIndex({M(800, 600), M(1024, 768)}), 0);
  EXPECT_EQ(DefaultModeIndex({M(640, 400), M(640, 480), M(640, 480, Format::A8R8G8B8), M(800, 600)}), 2);
  EXPECT_EQ(DefaultModeIndex({M(640, 480), M(640, 480, Format::R5G6B5), M(640, 480, Format::X1R5G5B5)}), 1);
}

// Adapters are reached through monitors in order. The first adapter with usable hardware wins,
// else the last with usable software, else -1. Software on 0 and 2 gives 2. Hardware on 3 then
// beats it. Hardware on 1 comes earlier still.
TEST(ChooseAdapter, HardwareFirstElseLastSoftware) {
  std::vector<MonitorRecord> monitors(4);
  std::vector<AdapterRecord> adapters(4);
  for (int i = 0; i < 4; ++i) monitors[i].adapterIndex = i;
  EXPECT_EQ(ChooseAdapter(monitors, adapters), -1);
  adapters[0].softwareUsable = adapters[2].softwareUsable = true;
  EXPECT_EQ(ChooseAdapter(monitors, adapters), 2);
  adapters[3].hardwareUsable = true;
  EXPECT_EQ(ChooseAdapter(monitors, adapters), 3);
  adapters[1].hardwareUsable = true;
  EXPECT_EQ(ChooseAdapter(monitors, adapters), 1);
  monitors[1].adapterIndex = -1;  // a monitor without an adapter is passed over
  EXPECT_EQ(ChooseAdapter(monitors, adapters), 3);
}

TEST(ChooseFullScreenMode, SavedDesktopAndSoftwareChoices) {
  AdapterRecord a;
  a.desktopMode = {1024, 768, 60, Format::X8R8G8B8};
  DeviceKindRecord hal;
  hal.type = DeviceType::HAL;
  // Indices: 0 is 640x400, 1 is 640x480, 2 is 1024x768 R5G6B5, 3 is 1024x768 X8R8G8B8 and 4 is
  // 1280x1024.
  hal.modes = {M(640, 400), M(640, 480), M(1024, 768, Format::R5G6B5), M(1024, 768), M(1280, 1024)};
  EXPECT_EQ(ChooseFullScreenMode(a, hal), 3);  // desktop size, 32-bit preferred
  // A saved size and format that is in the list overrides the desktop match.
  a.savedWidth = 1280, a.savedHeight = 1024, a.savedFormat = Format::X8R8G8B8;
  EXPECT_EQ(ChooseFullScreenMode(a, hal), 4);
  a.savedWidth = 1600, a.savedHeight = 1200;  // no longer listed: automatic
  EXPECT_EQ(ChooseFullScreenMode(a, hal), 3);
  // A saved width of 0 means no saved mode, so selection is automatic again.
  a.savedWidth = 0;
  a.desktopMode = {1920, 1080, 60, Format::X8R8G8B8};
  EXPECT_EQ(ChooseFullScreenMode(a, hal), 0);  // desktop size not listed
  a.desktopMode = {1024, 768, 60, Format::X8R8G8B8};
  hal.modes = {M(1024, 768, Format::R5G6B5), M(1024, 768, Format::X1R5G5B5)};
  EXPECT_EQ(ChooseFullScreenMode(a, hal), 0);  // no 32-bit match: the first

  // The SW kind does not look at the desktop size, so the 1024x768 desktop left in the record
  // plays no part here.
  DeviceKindRecord sw;
  sw.type = DeviceType::SW;
  sw.modes = {M(640, 400), M(640, 480), M(640, 480, Format::R5G6B5), M(800, 600)};
  EXPECT_EQ(ChooseFullScreenMode(a, sw), 2);  // smallest height but 400, 16-bit preferred
}

// From a 32-bit mode, the same size in the other format is tried first, then the largest smaller
// 32-bit mode. From a 16-bit mode only smaller areas count, 32-bit first, then 16-bit. An index
// outside the list gives -1.
TEST(FallbackMode, Table) {
  const std::vector<ModeRecord> modes = {
      M(640, 480, Format::R5G6B5), M(640, 480), M(800, 600), M(800, 600, Format::R5G6B5), M(1024, 768), M(1280, 1024),
  };
  // Indices: 0 is 640x480 R5G6B5, 1 is 640x480, 2 is 800x600, 3 is 800x600 R5G6B5, 4 is 1024x768
  // and 5 is 1280x1024, the unmarked ones X8R8G8B8.
  EXPECT_EQ(FallbackMode(modes, 4), 2);  // 32-bit, no other format at that size: largest smaller 32-bit
  EXPECT_EQ(FallbackMode(modes, 2), 3);  // 32-bit with a 16-bit twin at the same size
  EXPECT_EQ(FallbackMode(modes, 3), 1);  // 16-bit: smaller area, 32-bit preferred
  EXPECT_EQ(FallbackMode(modes, 1), 0);  // same size other format
  EXPECT_EQ(FallbackMode(modes, 0), -1); // nothing smaller
  EXPECT_EQ(FallbackMode(modes, 5), 4);
  // No smaller 32-bit mode exists, so the smaller 16-bit one is taken.
  EXPECT_EQ(FallbackMode({M(800, 600, Format::R5G6B5), M(640, 480, Format::R5G6B5)}, 0), 1);
  EXPECT_EQ(FallbackMode(modes, 17), -1);
}

// Builds a record from one fake adapter and points the request at the display; adapter.window is
// what later appears as deviceWindow in the present parameters.
struct DeviceFixture : ::testing::Test {
  FakeDisplay display;
  DeviceRequest request;
  AdapterRecord adapter;
  RenderUnit unit;
  void Build(FakeAdapter a) {
    display.adapters = {std::move(a)};
    // Default options and no callback, so HAL keeps pure hardware processing and D16 depth.
    adapter = BuildAdapterRecord(display, 0, {}, nullptr);
    adapter.window = 77;
    unit.adapterIndex = 0;
    request.display = &display;
    request.focusWindow = 5;
  }
};

// The fake desktop is 1280x1024 X8R8G8B8 and that size is listed, so the first attempt uses it and
// no mode is saved.
TEST_F(DeviceFixture, FullScreenFirstTrySucceeds) {
  Build(HardwareAdapter({{800, 600}, {1280, 1024}}));
  bool fellBack = true;
  ASSERT_EQ(CreateFullScreenDevice(request, adapter, unit, &fellBack), kS_OK);
  EXPECT_FALSE(fellBack);
  EXPECT_EQ(adapter.savedWidth, 0u);
  ASSERT_EQ(display.calls.size(), 1u);
  const PresentParameters& pp = display.calls[0].present;
  EXPECT_EQ(pp.width, 1280u);
  EXPECT_EQ(pp.height, 1024u);
  EXPECT_FALSE(pp.windowed);
  EXPECT_EQ(pp.swapEffect, SwapEffect::Discard);
  EXPECT_EQ(pp.interval, PresentInterval::One);
  EXPECT_EQ(pp.deviceWindow, 77u);
  EXPECT_TRUE(pp.autoDepthStencil);
  EXPECT_EQ(pp.depthStencilFormat, Format::D16);
  EXPECT_EQ(unit.deviceType, DeviceType::HAL);
  EXPECT_NE(unit.device, nullptr);
}

// 1280x1024 fails, and FallbackMode from it gives 800x600, the largest smaller 32-bit mode. The
// mode that finally works is written into the adapter's saved size and format, which
// ChooseFullScreenMode prefers next time.
TEST_F(DeviceFixture, FullScreenFallsBackAndRemembersTheMode) {
  Build(HardwareAdapter({{640, 480}, {800, 600}, {1280, 1024}}));
  display.failCreate = [](const PresentParameters& pp) { return pp.width > 800; };
  bool fellBack = false;
  ASSERT_EQ(CreateFullScreenDevice(request, adapter, unit, &fellBack), kS_OK);
  EXPECT_TRUE(fellBack);
  EXPECT_EQ(display.calls.size(), 2u);
  EXPECT_EQ(adapter.savedWidth, 800u);
  EXPECT_EQ(adapter.savedHeight, 600u);
  EXPECT_EQ(adapter.savedFormat, Format::X8R8G8B8);
}

// Every attempt fails: 1280x1024, then 800x600, then 640x480, after which no fallback remains,
// giving three calls, kE_FAIL and no device.
TEST_F(DeviceFixture, FullScreenFailureAfterAllFallbacks) {
  Build(HardwareAdapter({{640, 480}, {800, 600}, {1280, 1024}}));
  display.failCreate = [](const PresentParameters&) { return true; };
  // A null fell-back pointer is accepted.
  EXPECT_EQ(CreateFullScreenDevice(request, adapter, unit, nullptr), kE_FAIL);
  EXPECT_EQ(display.calls.size(), 3u);
  EXPECT_EQ(unit.device, nullptr);
}

// acceptCreated refuses the first device, which is destroyed before the fallback to 640x480; the
// second is kept, so two are made and one destroyed.
TEST_F(DeviceFixture, RefusedCreatedDeviceIsReleasedAndFallsBack) {
  Build(HardwareAdapter({{640, 480}, {1280, 1024}}));
  int asked = 0;
  request.acceptCreated = [&](SaverDevice&) { return ++asked == 1 ? kE_FAIL : kS_OK; };
  bool fellBack = false;
  ASSERT_EQ(CreateFullScreenDevice(request, adapter, unit, &fellBack), kS_OK);
  EXPECT_TRUE(fellBack);
  EXPECT_EQ(display.log->created, 2);
  EXPECT_EQ(display.log->destroyed, 1);
}

// With hardware disabled the SW kind is used with its own mode rule. Without a SW kind the call
// reports kE_NoHardwareDevice, and with no kinds at all it reports plain kE_FAIL.
TEST_F(DeviceFixture, DisabledHardwareUsesTheSoftwareKind) {
  Build(HardwareAdapter({{640, 480}, {1280, 1024}}));
  adapter.disableHardware = true;
  ASSERT_EQ(CreateFullScreenDevice(request, adapter, unit, nullptr), kS_OK);
  EXPECT_EQ(unit.deviceType, DeviceType::SW);
  EXPECT_EQ(display.calls[0].present.width, 640u);  // software: the smallest mode
  adapter.deviceKinds.pop_back();                   // no SW kind left
  EXPECT_EQ(CreateFullScreenDevice(request, adapter, unit, nullptr), kE_NoHardwareDevice);
  adapter.deviceKinds.clear();
  EXPECT_EQ(CreateFullScreenDevice(request, adapter, unit, nullptr), kE_FAIL);
}

// A windowed device asks for width and height 0, copy swapping, the desktop format as back buffer
// and the default present interval.
TEST_F(DeviceFixture, WindowedDevice) {
  Build(HardwareAdapter({{640, 480}, {1280, 1024}}));
  ASSERT_EQ(CreateWindowedDevice(request, adapter, unit), kS_OK);
  ASSERT_EQ(display.calls.size(), 1u);
  const PresentParameters& pp = display.calls[0].present;
  EXPECT_EQ(pp.width, 0u);
  EXPECT_EQ(pp.height, 0u);
  EXPECT_TRUE(pp.windowed);
  EXPECT_EQ(pp.swapEffect, SwapEffect::Copy);
  EXPECT_EQ(pp.backBufferFormat, Format::X8R8G8B8);
  EXPECT_EQ(pp.interval, PresentInterval::Default);
  EXPECT_EQ(unit.behaviour, kHardwareVertexProcessing | kPureDevice);
  // No candidate format accepted: E_FAIL.
  display.adapters[0].kinds[DeviceType::HAL].formats.clear();
  EXPECT_EQ(CreateWindowedDevice(request, adapter, unit), kE_FAIL);
}

// HAL texts end with the adapter name; SW and REF texts omit it and mark hardware-style processing
// as simulated.
TEST(DescribeDevice, Texts) {
  EXPECT_EQ(DescribeDevice(DeviceType::HAL, kHardwareVertexProcessing | kPureDevice, "Card"), "HAL (pure hw vp): Card");
  EXPECT_EQ(DescribeDevice(DeviceType::HAL, kHardwareVertexProcessing, "Card"), "HAL (hw vp): Card");
  EXPECT_EQ(DescribeDevice(DeviceType::HAL, kMixedVertexProcessing, "Card"), "HAL (mixed vp): Card");
  EXPECT_EQ(DescribeDevice(DeviceType::HAL, kSoftwareVertexProcessing, "Card"), "HAL (sw vp): Card");
  EXPECT_EQ(DescribeDevice(DeviceType::SW, kHardwareVertexProcessing | kPureDevice, "Card"), "SW (simulated pure hw vp)");
  EXPECT_EQ(DescribeDevice(DeviceType::SW, kHardwareVertexProcessing, "Card"), "SW (simulated hw vp)");
  EXPECT_EQ(DescribeDevice(DeviceType::REF, kMixedVertexProcessing, "Card"), "REF (simulated mixed vp)");
  EXPECT_EQ(DescribeDevice(DeviceType::SW, kSoftwareVertexProcessing, "Card"), "SW (sw vp)");
  // A 400-character name yields a 304-character text, 5 plus 299, so the name is cut short.
  EXPECT_EQ(DescribeDevice(DeviceType::HAL, 0, std::string(400, 'x')).size(), 5u + 299u);
}

}  // namespace
}  // namespace gw::shell
