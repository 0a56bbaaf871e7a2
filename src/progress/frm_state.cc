#include "progress/frm_state.h"

#include <cmath>
#include <memory>

#include "pavex/text/text.h"
#include "pavex/ui/desktop.h"

namespace pavex::progress {
namespace {

constexpr double kPi = 3.1415926;  // the window's own constant, not a precise pi
constexpr double kRadius = 180;    // twips
constexpr int kSteps = 36;         // one step per 10 degrees
constexpr std::int32_t kHundredthsPerStep = 5;

// The system timer of DESKTOP in the window's time base, hundredths of a
// second since midnight, from a single-precision reading; rounded to whole
// ones by tickOf.
float currentHundredths(ui::Desktop& desktop) { return desktop.timer() * 100.0f; }
std::int32_t tickOf(float hundredths) {
  return static_cast<std::int32_t>(text::roundHalfEven(hundredths));
}
std::int32_t currentTick(ui::Desktop& desktop) { return tickOf(currentHundredths(desktop)); }

}  // namespace

FrmState::FrmState()
    : ui::Form(u"frmState"),
      desktop_(ui::Desktop::current()),
      Label1(addControl<ui::Label>(u"Label1")),
      Command1(addControl<ui::CommandButton>(u"Command1")),
      Image1(addControl<ui::Image>(u"Image1")),
      Image2(addControl<ui::Image>(u"Image2")) {
  setBorderStyle(ui::BorderStyle::kFixedToolWindow);
  setCaption(u"");
  setMinMaxButtons(false, false);
  setShowInTaskbar(false);
  setFont(ui::Font{u"宋体", 9, ui::Charset::kGb2312});
  setClientSize(4365, 1275);

  Label1.setFont(ui::Font{u"宋体", 10.5, ui::Charset::kGb2312});
  Label1.setLeft(1230);
  Label1.setTop(300);
  Label1.setCaption(u"正在搜索，请等候......");
  Label1.setAutoSize(true);
  Label1.fitToCaption();

  Command1.setFont(font());
  Command1.move({1830, 780, 675, 375});
  Command1.setCaption(u"取消");
  Command1.onClick = [this](ui::CommandButton&) {
    // The window may go away with its last reference as it unloads.
    std::shared_ptr<ui::Form> self = shared_from_this();
    (void)self->unload();
  };

  Image1.move({540, 120, 480, 480});
  Image2.move({360, 360, 480, 480});
}

FrmState::~FrmState() = default;

void FrmState::onLoad() {
  lngLastTick = currentTick(desktop_);

  const double centreX = Image1.left() + Image1.width() / 2;
  const double centreY = Image1.top() + Image1.height() / 2;
  for (int k = 0; k < kSteps; ++k) {
    const double angle = k * 10 * (kPi / 180);
    const double left = kRadius * std::sin(angle) + centreX - Image2.width() / 2;
    const double top = kRadius * std::cos(angle) + centreY - Image2.height() / 4;
    intSpinPos[k] = {static_cast<std::int16_t>(text::roundHalfEven(left)),
                     static_cast<std::int16_t>(text::roundHalfEven(top))};
  }
  intStep = 0;

  const ui::ScreenSize screen = desktop_.screen();
  setLeft((screen.width - width()) / 2);
  setTop((screen.height - height()) / 2);

  blnUnloading = false;
}

void FrmState::RefreshImage() {
  const float hundredths = currentHundredths(desktop_);
  // A reading below the last tick plus 5.5 rounds to at most 5 more: no
  // move, so the calls that only read the time end here.
  if (static_cast<double>(hundredths) < lngLastTick + (kHundredthsPerStep + 0.5)) return;
  advanceBy(hundredths);
}

// Out of line, so that the readings that move nothing stay a handful of
// instructions.
[[gnu::noinline]] void FrmState::advanceBy(float hundredths) {
  const std::int32_t now = tickOf(hundredths);
  const std::int32_t elapsed = now - lngLastTick;
  if (elapsed <= kHundredthsPerStep) return;

  const double steps = static_cast<double>(elapsed) / kHundredthsPerStep + intStep;
  intStep = static_cast<std::int16_t>(text::roundHalfEven(steps) % kSteps);
  const auto& position = intSpinPos[intStep];
  Image2.move({static_cast<double>(position[0]), static_cast<double>(position[1]), Image2.width(),
               Image2.height()});
  Image1.refresh();
  Image2.refresh();
  lngLastTick = now;
}

void FrmState::onUnload(int& cancel) {
  (void)cancel;  // the window never refuses to close
  if (blnUnloading) return;
  blnUnloading = true;
  if (events_) events_->UnloadWindow();
}

}  // namespace pavex::progress
