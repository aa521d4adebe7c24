#include "scenes/slap_cards/interface.h"

#include "scenes/common/orientation_layout.h"
#include "scenes/common/ui_kit.h"

namespace scenes::slap {

using namespace recess;

namespace {

constexpr Color kRed{0.86f, 0.2f, 0.2f, 1};
constexpr Color kBlue{0.16f, 0.36f, 0.86f, 1};

// A pointing hand drawn from rounded shapes: palm, raised finger, folded knuckles.
void draw_finger(Scene& s, GameObject& finger) {
  make_image(s, finger, "Palm", {0, -40}, {130, 140}, Palette::kWhite, "rounded");
  make_image(s, finger, "Index", {-35, 80}, {46, 150}, Palette::kWhite, "rounded");
  for (int i = 0; i < 3; ++i)
    make_image(s, finger, "Knuckle", {10.0f + 32.0f * static_cast<float>(i), 40}, {34, 60},
               {0.93f, 0.93f, 0.93f, 1}, "rounded");
  make_image(s, finger, "Tap", {-35, 175}, {70, 70}, {1, 1, 1, 0.5f}, "circle");
}

}  // namespace

Interface build_interface(Scene& s, std::function<void()> on_skip) {
  Interface ui;
  GameObject& canvas = make_canvas(s, "Canvas");
  ui.canvas = &canvas;

  // The panel waits above the screen; the intro slides it to y 840, the choice back to 1500,
  // measured in a slot pinned to the top edge so that at 840 it sits whole below the top on any
  // screen and at 1500 it is out of sight.
  GameObject& slot = make_rect(s, canvas, "LetterSlot", {0, 0}, {1040, 330});
  pin(slot, {0.5f, 1}, {0, -1090});
  GameObject& panel = make_rect(s, slot, "LetterButtons", {0, 1500}, {1040, 420});
  make_image(s, panel, "LetterPanelBack", {0, 0}, {1040, 420}, Palette::kShade, "rounded");
  make_text(s, panel, "LetterPrompt", "Pick your card", {0, 150}, {1000, 90}, 64);
  // The goal, said before the first throw rather than learnt from "Flipped!" or "Missed".
  make_text(s, panel, "LetterGoal", "Throw it to turn the rival's card over", {0, 75}, {1000, 70}, 46,
            Palette::kGold);
  ui.redLetter = &make_button(s, panel, "RedLetter", "Red", {-250, -85}, {420, 170}, kRed, {});
  ui.blueLetter = &make_button(s, panel, "BlueLetter", "Blue", {250, -85}, {420, 170}, kBlue, {});
  ui.letterButtons = &panel;

  Button& skip = make_button(s, canvas, "Skip", "Skip", {0, 0}, {340, 140}, Palette::kGold,
                             std::move(on_skip));
  pin(skip.game_object(), {1, 0}, {-210, 120});
  skip.game_object().child(0)->get_component<Text>()->color = Palette::kInk;  // dark on gold
  skip.game_object().set_active(false);
  ui.skip = &skip.game_object();

  // The backdrop carries the finger, so hiding it hides the whole hint. It sits low and to the
  // left, below the strength meter and clear of "Skip"; a landscape screen puts it beside the
  // meter instead.
  Image& back = make_image(s, canvas, "FingerBG", {0, 0}, {460, 300}, {0, 0, 0, 0.45f}, "rounded");
  pin(back.game_object(), {0.5f, 0}, {-200, 220});
  back.raycast_target = false;
  make_text(s, back.game_object(), "FingerText", "Tap!", {100, 0}, {220, 110}, 84);
  // The game pulses the finger's own scale; the holder shrinks the drawing to the backdrop.
  GameObject& holder = make_rect(s, back.game_object(), "FingerHolder", {-105, -35}, {200, 260});
  holder.transform().set_local_scale({0.72f, 0.72f, 1});
  GameObject& finger = make_rect(s, holder, "Finger", {0, 0}, {200, 260});
  draw_finger(s, finger);
  back.game_object().set_active(false);
  ui.finger = &finger;
  ui.fingerBG = &back.game_object();
  canvas.add_component<OrientationLayout>().add(back.game_object(), {{0.5f, 0}, {-640, 300}});

  Image& fade = make_image(s, canvas, "alphaBG", {0, 0}, {kReferenceWidth * 2, kReferenceHeight * 2},
                           {0.05f, 0.04f, 0.08f, 0});
  stretch(fade.game_object());
  fade.raycast_target = false;
  ui.alphaBG = &fade;

  // The next game's card: waits above the screen and slides down over the dark screen, large
  // and framed, with the race's two lights on a dark strip like a signal.
  Image& next = make_image(s, canvas, "card", {0, 1900}, {900, 1240}, Palette::kWhite, "rounded");
  next.raycast_target = false;
  make_image(s, next.game_object(), "CardFace", {0, 0}, {850, 1190}, Palette::kGold, "rounded")
      .raycast_target = false;
  make_text(s, next.game_object(), "CardTitle", "Next game", {0, 420}, {820, 150}, 120,
            Palette::kInk).bold = true;
  make_text(s, next.game_object(), "CardName", "Red Light, Green Light", {0, 170}, {800, 240},
            84, Palette::kInk);
  make_image(s, next.game_object(), "CardSignal", {0, -260}, {600, 300}, Palette::kInk, "rounded");
  make_image(s, next.game_object(), "CardLightRed", {-140, -260}, {220, 220}, kRed, "circle");
  make_image(s, next.game_object(), "CardLightGreen", {140, -260}, {220, 220},
             {0.2f, 0.75f, 0.3f, 1}, "circle");
  fit(next.game_object());
  ui.card = &next.game_object();

  // The throw's outcome, across the middle of the screen for a moment after each throw.
  Image& banner = make_image(s, canvas, "OutcomeBanner", {0, 0}, {760, 200}, Palette::kShade,
                             "rounded");
  pin(banner.game_object(), {0.5f, 1}, {0, -260});
  banner.raycast_target = false;
  ui.outcomeText = &make_text(s, banner.game_object(), "OutcomeText", "", {0, 0}, {740, 180}, 110);
  ui.outcomeText->bold = true;
  banner.game_object().set_active(false);
  ui.outcome = &banner.game_object();
  ui.outcomeBack = &banner;

  // Whose throw it is, in the top left corner above the outcome banner.
  Image& turn = make_image(s, canvas, "TurnChip", {0, 0}, {440, 110}, Palette::kShade, "rounded");
  pin(turn.game_object(), {0, 1}, {250, -85});
  turn.raycast_target = false;
  ui.turnText = &make_text(s, turn.game_object(), "TurnText", "Your throw", {0, 0}, {420, 100}, 60);
  ui.turnText->bold = true;
  turn.game_object().set_active(false);
  ui.turn = &turn.game_object();
  ui.turnBack = &turn;
  return ui;
}

}  // namespace scenes::slap
