// The two boot scenes: the splash, then the preload scene that creates the
// long-lived objects and hands over to the main menu.
#include "ads/ad_calls_setup.h"
#include "ads/splash_panel.h"
#include "content/ads/ad_screens.h"
#include "content/ads/privacy_panel.h"
#include "content/bilingual_labels.h"
#include "content/game_scenes.h"
#include "content/look/logo_look.h"
#include "content/promo_setup.h"
#include "content/ui_kit.h"
#include "flow/boot_cover.h"
#include "flow/scene_loader.h"
#include "flow/shared_object.h"
#include "platform/audio/clips.h"
#include "platform/runtime/render_components.h"
#include "profile/language_on_show.h"
#include "profile/music_players.h"
#include "profile/player_inventory.h"
#include "profile/post_processor_shared.h"
#include "profile/profile_notice_label.h"

namespace tolvan {

using namespace ui;

void BuildSplashScene(World& w, Scene&) {
  // The ad networks wait on the player's consent from the first frame: both live from here on.
  AddAdObjects(w);
  Object& canvas = MakeCanvas(w, "SplashCanvas");
  Image& bg = MakePanel(w, "SplashPanel", canvas, Fill(), palette::kInk);
  bg.cornerRadius = 0;
  // Held back until the privacy policy is accepted: its timer starts with it.
  bg.object().SetActive(false);
  AddPrivacyPanel(w, bg.object());
  bg.object().AddComponent<SplashPanel>();
  Image& logo = MakePanel(w, "Logo", bg.object(), Centered(320, 320, 0, 250), Color{1, 1, 1, 1});
  logo.picture = GameLogo(320);
  logo.cornerRadius = 0;
  logo.raycastTarget = false;
  MakeLabel(w, "Title", bg.object(), Centered(1400, 200, 0, -10), "TOLVAN RACER", 150, palette::kAccent).bold = true;
  // The profile is not open yet: the line stands in both languages.
  MakeLabel(w, "Subtitle", bg.object(), Centered(1400, 80, 0, -150), "drift  •  tune  •  repeat", 48, palette::kMuted);
  MakeLabel(w, "SubtitleArabic", bg.object(), Centered(1400, 80, 0, -230), "انجرف  •  عدّل  •  كرّر", 44,
            palette::kMuted);
}

void BuildPreloadScene(World& w, Scene&) {
  // Long-lived objects: created in the first scene that holds them, kept for the app run.
  Object& profile = w.CreateObject("PlayerInventory");
  profile.AddComponent<PlayerInventory>();
  // The profile's notice line, above every screen, living as long as the profile.
  Object& noticeCanvas = MakeCanvas(w, "ProfileNoticeCanvas", 1000, &profile);
  Text& notice =
      MakeLabel(w, "ProfileNotice", noticeCanvas, AnchoredAt({0.5f, 1}, 1880, 50, 0, -28), "", 30, palette::kAccent);
  notice.object().AddComponent<ProfileNoticeLabel>();
  w.CreateObject("SharedObject").AddComponent<SharedObject>();
  Object& post = w.CreateObject("PostProcessing");
  // Authored active so that it registers; the garage switches it to the stored setting.
  post.AddComponent<PostProcessorShared>();
  post.AddComponent<PostProcessEffects>();

  Object& music = w.CreateObject("MusicPlayers");
  music.AddComponent<AudioSource>();
  auto& player = music.AddComponent<MusicPlayers>();
  for (int i = 0; i < kMusicTrackCount; ++i) player.Music.push_back(MusicClip(i));

  AddCpManager(w);  // the remote ad switches and the promotion list, fetched once a start
  AddAdCalls(w);    // the ad mediation: starts the networks once the player has consented
  w.CreateObject("SceneLoader").AddComponent<SceneLoader>();
  Object& canvas = MakeCanvas(w, "PreloadCanvas");
  canvas.AddComponent<BootCover>();
  Image& bg = MakePanel(w, "Background", canvas, Fill(), palette::kInk);
  bg.cornerRadius = 0;
  auto& language = bg.object().AddComponent<LanguageOnShow>();
  AddLoadingWords(w, bg.object(), Centered(1000, 80, 0, 0), language.EnglishTexts, 56, palette::kMuted);
}

}  // namespace tolvan
