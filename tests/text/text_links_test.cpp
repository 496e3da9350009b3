// Text links in the windowed test mode: pointer events reach the links of the slide on
// screen, and a clicked link opens only a web address, never under a screen locker.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/text_links.h"
#include "objects/ds_abobj.h"
#include "show/ds_slide_container.h"
#include "show/ds_slide_show_light.h"
#include "sprites/sprite_fixture.h"
#include "text/ds_text_link_constructor.h"

namespace {

// Records each command line passed to spawn instead of starting a process; Launcher's spawn
// reports success and its underScreenLocker answers with the fixed `locked` flag.
struct Launches {
  gw::settings::WebPageLauncher Launcher(bool locked = false) {
    gw::settings::WebPageLauncher l;
    // Captures this, so the Launches object must outlive any handler built from this launcher.
    l.spawn = [this](const std::vector<std::string>& argv) {
      started.push_back(argv);
      return true;
    };
    l.underScreenLocker = [locked] { return locked; };
    return l;
  }
  std::vector<std::vector<std::string>> started;
};

TEST(WebTextLinks, OnlyWebAddressesOpenAndNeverUnderALocker) {
  Launches launches;
  gw::app::WebTextLinkHandler handler(launches.Launcher());
  // A plain word, non-web schemes, an address with a space, one carrying a quote and shell text,
  // and the empty string: the test expects none of them to reach spawn.
  for (const char16_t* refused : {u"Hello", u"file:///etc/passwd", u"javascript:alert(1)", u"https://a b/",
                                  u"https://example.org/\"; rm -rf ~", u""}) {
    handler.OpenLink(refused);
  }
  EXPECT_TRUE(launches.started.empty());
  handler.OpenLink(u"https://example.org/page?x=1");
  ASSERT_EQ(launches.started.size(), 1u);
  // The address arrives as its own argument after the opener, unchanged.
  EXPECT_EQ(launches.started[0], (std::vector<std::string>{"xdg-open", "https://example.org/page?x=1"}));

  Launches locked;
  // The locker check reports locked here, so even a valid web address must start nothing.
  gw::app::WebTextLinkHandler underLock(locked.Launcher(true));
  underLock.OpenLink(u"https://example.org/");
  EXPECT_TRUE(locked.started.empty());
}

TEST(WebTextLinks, PointerEventsReachTheLinksOfTheSlideOnScreen) {
  spritetest::SpriteScope scope(640, 480);  // the view maps target pixels 1:1 to the picture
  Launches launches;
  gw::app::WebTextLinkHandler handler(launches.Launcher());
  // Cleared again at the end, before the local handler goes out of scope.
  gw::text::SetTextLinkHandler(&handler);

  DS_TextLinkConstructor link;
  link.text.Set(u"https://example.org/");
  link.position.Set({100, 100, 0});
  link.width.Set(80);
  link.height.Set(20);
  DS_SlideShow_Light show;
  auto slide = std::make_shared<DS_SlideContainer>();
  slide->objects.push_back(link.CreateRuntimeObject());
  show.slides.push_back(slide);
  // Update(0) is what makes the slide current; the next assertion checks it before any pointer
  // event is sent.
  show.Update(0);
  ASSERT_EQ(show.CurrentSlide(), slide.get());

  gw::window::SaverEvent e;
  e.kind = gw::window::EventKind::MouseMove;
  e.x = 100;
  e.y = 100;
  gw::app::DeliverPointer(&show, e);
  EXPECT_TRUE(launches.started.empty()) << "moving opens nothing";
  e.kind = gw::window::EventKind::ButtonDown;
  e.x = 300;
  gw::app::DeliverPointer(&show, e);
  EXPECT_TRUE(launches.started.empty()) << "a click beside the link";
  // x 130 lies inside the 80-wide link placed at x 100, while x 300 lies outside it.
  e.x = 130;
  gw::app::DeliverPointer(&show, e);
  EXPECT_EQ(launches.started.size(), 1u);
  // A key event at the link's point, and a null show, must not open anything further.
  e.kind = gw::window::EventKind::KeyDown;
  gw::app::DeliverPointer(&show, e);
  gw::app::DeliverPointer(nullptr, e);
  EXPECT_EQ(launches.started.size(), 1u);
  gw::text::SetTextLinkHandler(nullptr);
}

}  // namespace
