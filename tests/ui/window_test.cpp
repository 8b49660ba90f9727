// The window driven like a user would: headless ImGui frames with the mouse moved and pressed by hand.

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstring>
#include <map>

#include "app/language.hpp"
#include "tests/support/headless_imgui.hpp"
#include "tests/support/manifests.hpp"
#include "ui/fonts.hpp"
#include "ui/layout.hpp"
#include "ui/ui_effects.hpp"

namespace kavro {
namespace {

using testing_support::manifest_of;

using testing_support::HeadlessImGui;

// One report_click call: the button's report name and, for product buttons, the product's name.
struct Click {
  std::string button;
  std::optional<std::string> product;
  bool operator==(const Click&) const = default;
};

class WindowTest : public testing::Test {
 protected:
  // Defaults to a 1280×720 display; the constructor fixes English texts, the default fonts and the
  // theme, and routes every UI effect into the recorders below.
  explicit WindowTest(float width = 1280, float height = 720) : imgui_(width, height) {
    override_display_language_for_tests(DisplayLanguage::English);
    install_fonts(std::nullopt);
    apply_theme();
    UiEffects effects;
    // A click report goes to both events_, which keeps its order against launches and opened
    // links, and clicks_, which keeps its fields.
    effects.report_click = [this](const std::string& button, const std::optional<std::string>& product) {
      events_.push_back("event " + button);
      clicks_.push_back({button, product});
    };
    effects.launch_v2 = [this](const std::filesystem::path& dir) {
      events_.push_back("launch v2 " + dir.string());
    };
    effects.launch_v3 = [this] { events_.push_back("launch v3"); };
    effects.open_url = [this](const std::string& url) { events_.push_back("open " + url); };
    // Controls sharing a label are kept in drawing order, which is what the nth argument of
    // centre_of indexes.
    effects.control_drawn = [this](const std::string& label, ImVec2 min, ImVec2 max) {
      controls_[label].push_back(ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2));
    };
    override_ui_effects_for_tests(std::move(effects));
    // Every product starts detected locally; tests add versions, cloud results or jobs as they
    // need.
    for (std::size_t i = 0; i < kProductCount; ++i) {
      products_[i].kind = kAllProducts[i];
      products_[i].local_detected = true;
    }
    self_update_.kind = SelfUpdateView::Kind::UpToDate;
  }

  // Installed at 1.0 with 2.0 in the cloud.
  void make_eligible(std::size_t index) {
    products_[index].local_version = VersionNumber{{1}};
    products_[index].cloud = CloudReady{manifest_of({2})};
  }

  // Rebuilt from the fixture's state on each frame, so changes a test makes between frames show in
  // the next one.
  FrameInputs inputs() const {
    FrameInputs inputs;
    inputs.cards = build_card_views(products_);
    for (const ProductCardView& card : inputs.cards)
      inputs.any_update_eligible = inputs.any_update_eligible || card.eligible;
    inputs.self_update = self_update_;
    inputs.manager_version_text = "0.2.32";
    // V2 launches only when the first two cards are installed, V3 only when the third is, and V2
    // starts in the second card's location.
    inputs.launch_v2_ready = inputs.cards[0].installed && inputs.cards[1].installed;
    inputs.launch_v3_ready = inputs.cards[2].installed;
    inputs.studio_dir = inputs.cards[1].location;
    inputs.photo = photo_;
    return inputs;
  }

  void draw() {
    // Positions are cleared so controls_ holds only this frame's controls.
    controls_.clear();
    FrameRequests requests;
    layout_window(inputs(), requests);
    // Each frame's requests are kept so requested can merge them afterwards.
    frames_.push_back(std::move(requests));
  }

  void frame() {
    imgui_.frame([this] { draw(); });
  }

  // Where the `nth` control with this label was drawn in the last frame.
  ImVec2 centre_of(const std::string& label, std::size_t nth = 0) {
    // Draws one frame first so the positions match the current state.
    frame();
    auto found = controls_.find(label);
    if (found == controls_.end() || found->second.size() <= nth) {
      ADD_FAILURE() << "no control " << label;
      // A missing control fails the test and returns a point off the window.
      return ImVec2(-1, -1);
    }
    return found->second[nth];
  }

  void click(const std::string& label, std::size_t nth = 0, int mouse_button = 0) {
    ImVec2 target = centre_of(label, nth);
    // The locating frame's requests are dropped, so requested sees only the frames of the click
    // itself.
    frames_.clear();
    imgui_.click(
        target, [this] { draw(); }, mouse_button);
  }

  // The requests of all frames since the click, and how many frames set each flag.
  FrameRequests requested(int* update_all_frames = nullptr, int* self_update_frames = nullptr,
                          int* recheck_frames = nullptr) const {
    // Install lists are concatenated in frame order; each flag is true if any frame set it, and
    // the counts let a test check that one click set a flag in exactly one frame.
    FrameRequests all;
    int counts[3] = {0, 0, 0};
    for (const FrameRequests& frame : frames_) {
      all.install_requests.insert(all.install_requests.end(), frame.install_requests.begin(),
                                  frame.install_requests.end());
      all.force_install_requests.insert(all.force_install_requests.end(),
                                        frame.force_install_requests.begin(),
                                        frame.force_install_requests.end());
      counts[0] += frame.update_all_requested;
      counts[1] += frame.self_update_requested;
      counts[2] += frame.recheck_requested;
    }
    all.update_all_requested = counts[0] > 0;
    all.self_update_requested = counts[1] > 0;
    all.recheck_requested = counts[2] > 0;
    if (update_all_frames) *update_all_frames = counts[0];
    if (self_update_frames) *self_update_frames = counts[1];
    if (recheck_frames) *recheck_frames = counts[2];
    return all;
  }

  // A child region of the window by its identifier.
  static ImGuiWindow* region(const char* id) {
    // ImGui names a child window by its parent's name, a slash, the child's identifier, an
    // underscore and a hash, so the part after the last slash is matched up to that underscore.
    for (ImGuiWindow* window : GImGui->Windows) {
      const char* name = std::strrchr(window->Name, '/');
      if (name != nullptr && std::strncmp(name + 1, id, std::strlen(id)) == 0 &&
          name[1 + std::strlen(id)] == '_')
        return window;
    }
    return nullptr;
  }

  // Whether a vertex of exactly `colour` was drawn near `point` (within a button's size) in a region.
  static bool drawn_in(const ImGuiWindow* window, ImVec2 point, Colour colour) {
    for (const ImDrawVert& vertex : window->DrawList->VtxBuffer) {
      // Packed colours must match exactly; the 60 by 20 pixel tolerance covers a button around its
      // centre.
      if (vertex.col == colour && std::abs(vertex.pos.x - point.x) < 60 &&
          std::abs(vertex.pos.y - point.y) < 20)
        return true;
    }
    return false;
  }

  HeadlessImGui imgui_;
  std::array<ProductState, kProductCount> products_;
  SelfUpdateView self_update_;
  std::optional<Texture> photo_;
  std::vector<FrameRequests> frames_;
  std::vector<Click> clicks_;
  std::vector<std::string> events_;
  std::map<std::string, std::vector<ImVec2>> controls_;
};

TEST_F(WindowTest, AClickOnAnEnabledActionButtonRequestsOneInstall) {
  make_eligible(1);
  // The second Update button belongs to the second product, the only eligible one.
  click("Update", 1);
  FrameRequests all = requested();
  EXPECT_EQ(all.install_requests, (std::vector<std::size_t>{1}));
  EXPECT_TRUE(all.force_install_requests.empty());
  EXPECT_EQ(clicks_, (std::vector<Click>{{"upgrade", "Orvane AI Studio"}}));
}

TEST_F(WindowTest, ADisabledActionButtonRecordsNothing) {
  // Installed and cloud versions are both 2, so the product is not eligible and its button is
  // disabled.
  products_[1].local_version = VersionNumber{{2}};
  products_[1].cloud = CloudReady{manifest_of({2})};
  click("Update", 1);
  EXPECT_TRUE(requested().install_requests.empty());
  EXPECT_TRUE(clicks_.empty());
}

TEST_F(WindowTest, ForceUpdateIsAlwaysEnabled) {
  // No version is set, yet the third card's force-update button still requests an install.
  click("Force update", 2);
  EXPECT_EQ(requested().force_install_requests, (std::vector<std::size_t>{2}));
  EXPECT_EQ(clicks_, (std::vector<Click>{{"force_update", "Orvane AI Studio V3 测试版"}}));
}

TEST_F(WindowTest, UpdateAllWithNothingEligibleNeverClicks) {
  click("Update all");
  EXPECT_FALSE(requested().update_all_requested);
  EXPECT_TRUE(clicks_.empty());
  // It only senses hovering and is not drawn in the disabled look: its light fill is fully opaque.
  // A disabled button, such as "Launch V3" here, is dimmed instead.
  ImVec2 update_all = centre_of("Update all");
  ImVec2 launch_v3 = centre_of("Launch V3");
  EXPECT_TRUE(drawn_in(region("##action_bar"), update_all, palette::kLightFill));
  EXPECT_FALSE(drawn_in(region("##action_bar"), launch_v3, palette::kPressedGreen));
}

TEST_F(WindowTest, UpdateAllWithTwoEligibleRequestsOnce) {
  make_eligible(0);
  make_eligible(2);
  click("Update all");
  int frames = 0;
  EXPECT_TRUE(requested(&frames).update_all_requested);
  // The flag is raised in one frame only, though a click spans several.
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(clicks_, (std::vector<Click>{{"upgrade_all", std::nullopt}}));
}

TEST_F(WindowTest, TheBannerButtonsRequestTheManagersUpdate) {
  struct Case {
    SelfUpdateView::Kind kind;
    bool restart_failed;
    const char* button;
  };
  for (Case state : {Case{SelfUpdateView::Kind::Available, false, "Update now"},
                     Case{SelfUpdateView::Kind::UpdateFailed, false, "Retry"},
                     Case{SelfUpdateView::Kind::UpdateFailed, true, "Retry"}}) {
    SCOPED_TRACE(state.button);
    self_update_.kind = state.kind;
    self_update_.restart_failed = state.restart_failed;
    self_update_.available_version = "0.2.33";
    // Reports are cleared per case; click clears the recorded frames itself.
    clicks_.clear();
    click(state.button);
    int frames = 0;
    EXPECT_TRUE(requested(nullptr, &frames).self_update_requested);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(clicks_, (std::vector<Click>{{"self_update", std::nullopt}}));
  }
}

TEST_F(WindowTest, RecheckIsOfferedOnlyWhereANewCheckMakesSense) {
  self_update_.kind = SelfUpdateView::Kind::CheckFailed;
  self_update_.text = "failed to request https://downloads.orvane.example/kavro_manager.json: timed out";
  click("Re-check");
  int frames = 0;
  EXPECT_TRUE(requested(nullptr, nullptr, &frames).recheck_requested);
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(clicks_, (std::vector<Click>{{"self_update_recheck", std::nullopt}}));

  // None of these states draws a Re-check control at all.
  for (auto kind : {SelfUpdateView::Kind::Checking, SelfUpdateView::Kind::Available,
                    SelfUpdateView::Kind::Updating, SelfUpdateView::Kind::Restarting}) {
    self_update_.kind = kind;
    frame();
    EXPECT_FALSE(controls_.contains("Re-check"));
  }
}

TEST_F(WindowTest, LaunchButtonsReportThenStartAndIgnoreClicksWhenNotReady) {
  // The first two products get versions so V2 is ready; the third has none, so its launch is not
  // ready.
  products_[0].local_version = VersionNumber{{1}};
  products_[1].local_version = VersionNumber{{2}};
  products_[1].install_dir = "/opt/orvane_ai_studio";
  click("Launch V2");
  click("Launch V3");  // V3 is not installed
  // The report comes before the launch, and the ignored V3 click adds nothing.
  EXPECT_EQ(events_,
            (std::vector<std::string>{"event launch_orvane_ai_studio", "launch v2 /opt/orvane_ai_studio"}));

  // Giving the third product a version makes V3 ready.
  products_[2].local_version = VersionNumber{{3}};
  events_.clear();
  click("Launch V3");
  EXPECT_EQ(events_, (std::vector<std::string>{"event launch_orvane_ai_studio_v3", "launch v3"}));
}

TEST_F(WindowTest, ContactLinksOpenOnPrimaryAndMiddleClicksButReportOnlyPrimary) {
  // The strip is short; the links are in its scrolling column, so make room to reach them.
  imgui_.move_mouse(ImVec2(100, 650));
  frame();
  frame();  // the strip's scroll range is known from the second frame on
  // A downward wheel step of 10 scrolls the column toward the links.
  ImGui::GetIO().MouseWheel = -10;
  frame();
  ImGui::GetIO().MouseWheel = 0;
  click("support@quorvi.example");
  EXPECT_EQ(events_, (std::vector<std::string>{"open mailto:support@quorvi.example", "event contact_email"}));
  events_.clear();
  // A middle click opens the link but sends no report.
  click("https://www.quorvi.example", 0, ImGuiMouseButton_Middle);
  EXPECT_EQ(events_, (std::vector<std::string>{"open https://www.quorvi.example"}));
  events_.clear();
  click("https://www.quorvi.example");
  EXPECT_EQ(events_, (std::vector<std::string>{"open https://www.quorvi.example", "event contact_web"}));
}

TEST_F(WindowTest, TheAboutStripShrinksForRunningJobs) {
  frame();
  ASSERT_NE(region("##about"), nullptr);
  // The expected heights shrink by 12 for one running job and by 48 with three jobs and the
  // manager updating.
  EXPECT_EQ(region("##about")->Size.y, 210);

  products_[1].job = InstallRunning{};
  frame();
  EXPECT_EQ(region("##about")->Size.y, 198);

  for (ProductState& product : products_) product.job = InstallRunning{};
  self_update_.kind = SelfUpdateView::Kind::Updating;
  frame();
  EXPECT_EQ(region("##about")->Size.y, 170);  // 210 - 48 = 162 is raised to 170
  EXPECT_EQ(region("##about")->Size.x, 1280);
  // The follow panel takes the rest of the 720-pixel height.
  EXPECT_EQ(region("##follow")->Size.y, 720 - 170);
}

TEST_F(WindowTest, TheProductPhotoIsFittedAtTheRightEndOfTheStrip) {
  // 716×800 is the product photo's size; fitted into 160 it gives the 143.2×160 quad checked
  // below.
  photo_ = Texture{reinterpret_cast<ImTextureID>(1), 716, 800};
  frame();
  ImGuiWindow* strip = region("##about");
  ASSERT_NE(strip, nullptr);
  // The photo's quad in the strip's draw list: 143.2 × 160, against the strip's right margin.
  ImRect photo(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
  const ImDrawList& list = *strip->DrawList;
  // Bounds every vertex drawn with the photo's texture, reading indices through each command's
  // index and vertex offsets.
  for (const ImDrawCmd& command : list.CmdBuffer) {
    if (command.TextureId != photo_->id) continue;
    for (unsigned int i = 0; i < command.ElemCount; ++i)
      photo.Add(list.VtxBuffer[command.VtxOffset + list.IdxBuffer[command.IdxOffset + i]].pos);
  }
  EXPECT_NEAR(photo.GetWidth(), 143.2f, 0.01f);
  EXPECT_NEAR(photo.GetHeight(), 160.0f, 0.01f);
  // The right edge sits 16 pixels in from the strip's right at 1280.
  EXPECT_NEAR(photo.Max.x, 1280 - 16, 0.01f);
}

class SmallWindowTest : public WindowTest {
 protected:
  SmallWindowTest() : WindowTest(1050, 600) {}
};

TEST_F(SmallWindowTest, TheFollowPanelKeepsItsWidthAndTheColumnScrollsWithoutOverflowing) {
  // Runs of 400 characters without spaces can only be cut, not broken at a space.
  const std::string long_text(400, 'x');
  products_[0].cloud = CloudFailed{"failed to fetch manifest: " + long_text};
  products_[1].job = InstallFailed{"failed to download part: " + long_text};
  products_[2].install_dir = "/" + long_text + "/" + long_text;
  // Sizes settle over a few frames: the scroll bar appears once the content is known to be taller.
  for (int i = 0; i < 3; ++i) frame();
  ASSERT_NE(region("##follow"), nullptr);
  // The follow panel keeps 500 of the 1050 pixels and the central area gets the other 550.
  EXPECT_EQ(region("##follow")->Size.x, 500);
  EXPECT_EQ(region("##central")->Size.x, 550);
  ImGuiWindow* column = region("##central_column");
  ASSERT_NE(column, nullptr);
  // The column's content is taller than the column, so it scrolls vertically.
  EXPECT_GT(column->ScrollMax.y, 0);
  // Long failure texts and paths wrap: nothing reaches past the column's width.
  EXPECT_LE(column->ContentSize.x, column->InnerRect.GetWidth());
  EXPECT_EQ(column->ScrollMax.x, 0);
}

}  // namespace
}  // namespace kavro
