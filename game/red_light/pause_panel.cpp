/*
 * Routes each pause and release through SetPaused, which switches the kPanel hold on the frame
 * loop; Restart and NextLevel drop that hold before handing over to GameManager.
 */
#include "game/red_light/pause_panel.h"

#include "engine/loop/frame_loop.h"
#include "game/red_light/game_manager.h"

namespace game {

void PausePanel::SetPaused(bool paused) {
  // With no loop running there is nothing to hold, and the call does nothing.
  if (recess::FrameLoop* loop = recess::FrameLoop::running())
    loop->set_paused(recess::FrameLoop::kPanel, paused);
}

void PausePanel::start() {
  if (panel) panel->set_active(false);
}

void PausePanel::on_destroy() { SetPaused(false); }

void PausePanel::Pause() {
  SetPaused(true);
  panel->set_active(true);
}

void PausePanel::Resume() {
  panel->set_active(false);
  SetPaused(false);
}

void PausePanel::Restart() {
  SetPaused(false);
  GameManager::Instance->RestartGame();
}

void PausePanel::NextLevel() {
  SetPaused(false);
  GameManager::Instance->NextState();
}

}  // namespace game
