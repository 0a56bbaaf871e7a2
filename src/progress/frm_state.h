// The progress window `frmState`, shown while a search runs.
//
// A fixed line of text, a picture circling around a second one, and a cancel
// button. Whoever closes it (its button, its close command, the search's end,
// the component's cancel), it raises UnloadWindow exactly once.
#pragma once

#include <array>
#include <cstdint>

#include "pavex/ui/control.h"
#include "pavex/ui/desktop.h"
#include "pavex/ui/form.h"

namespace pavex::progress {

class FrmStateEvents {
 public:
  virtual ~FrmStateEvents() = default;
  virtual void UnloadWindow() = 0;
};

class FrmState : public ui::Form {
 public:
  // Make it with std::make_shared; load() places it (centred, spin table).
  FrmState();
  ~FrmState() override;

  // The receiver of UnloadWindow; nullptr for none (a window whose owner
  // went away only closes itself).
  void setEvents(FrmStateEvents* events) { events_ = events; }

  // Advances the circling picture by the time passed since its last move:
  // nothing but a time reading and a subtraction unless more than 5
  // hundredths of a second passed.
  void RefreshImage();

 private:
  // The rest of RefreshImage once a move may be due.
  void advanceBy(float hundredths);

  // The desktop of the thread that made it, whose timer it reads: kept,
  // since RefreshImage runs before every value a search reads.
  ui::Desktop& desktop_;

 public:
  ui::Label& Label1;
  ui::CommandButton& Command1;
  ui::Image& Image1;
  ui::Image& Image2;

  std::int16_t intStep = 0;
  std::array<std::array<std::int16_t, 2>, 36> intSpinPos{};  // {left, top} per step
  std::int32_t lngLastTick = 0;
  bool blnUnloading = false;

 protected:
  void onLoad() override;
  void onUnload(int& cancel) override;

 private:
  FrmStateEvents* events_ = nullptr;
};

}  // namespace pavex::progress
