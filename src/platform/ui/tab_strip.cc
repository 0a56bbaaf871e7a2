// The tab strip, its tabs and their rows.
#include "pavex/ui/tab_strip.h"

#include <algorithm>

#include "control_impl.h"
#include "pavex/ui/desktop.h"

namespace pavex::ui {
namespace {

constexpr double kRowInset = 30;  // from the strip's left and right edges
constexpr double kCaptionPadding = 180;
// Applies to captions that measure under 180, since 180 plus kCaptionPadding is already 360.
constexpr double kMinTabWidth = 360;

}  // namespace

Tab::Tab(TabStrip& owner, std::u16string key, std::u16string caption)
    : owner_(&owner), key_(std::move(key)), caption_(std::move(caption)) {}

void Tab::setCaption(std::u16string v) {
  if (caption_ == v) return;
  caption_ = std::move(v);
  owner_->layoutRows();
  owner_->changed();
}

void Tab::setTag(Variant v) {
  if (tag_ == v) return;
  tag_ = std::move(v);
  owner_->changed();
}

bool Tab::selected() const { return owner_->selected_ == this; }

TabStrip::TabStrip(Form& form, Control* container, std::u16string name, int index)
    : Control(ControlKind::kTabStrip, form, container, std::move(name), index) {}

TabStrip::~TabStrip() = default;

Tab* TabStrip::tab(int position) const {
  if (position < 1 || position > count()) return nullptr;
  return tabs_[position - 1].get();
}

// Compares keys exactly, case included. An empty key matches the first tab that was added without
// one.
Tab* TabStrip::findKey(std::u16string_view key) const {
  for (const auto& t : tabs_) {
    if (t->key_ == key) return t.get();
  }
  return nullptr;
}

Status TabStrip::add(std::u16string key, std::u16string caption, Tab** added) {
  // Empty keys are exempt, so many tabs can go without a key.
  if (!key.empty() && findKey(key) != nullptr) {
    return Status::error(ErrorCode::kKeyNotUnique, "key is not unique in collection");
  }
  tabs_.push_back(std::unique_ptr<Tab>(new Tab(*this, std::move(key), std::move(caption))));
  Tab* t = tabs_.back().get();
  t->index_ = count();
  ++tabChanges_;
  form().contentChanged();
  if (selected_ == nullptr) selected_ = t;
  layoutRows();
  changed();
  if (added != nullptr) *added = t;
  return Status::ok();
}

Status TabStrip::remove(int position) {
  Tab* gone = tab(position);
  if (gone == nullptr) {
    return Status::error(ErrorCode::kIndexOutOfBounds, "tab position out of bounds");
  }
  // Has to be read before the erase, which destroys the tab and leaves gone dangling.
  const bool wasSelected = selected_ == gone;
  tabs_.erase(tabs_.begin() + (position - 1));
  ++tabChanges_;
  form().contentChanged();
  // The later tabs moved down one place. removeKey uses index_ as a position, so a stale one would
  // remove the wrong tab.
  for (int p = position; p <= count(); ++p) tabs_[p - 1]->index_ = p;
  // Picks the tab that moved into the gap, or the new last one: removing 4 of 4 gives min(4, 3) =
  // 3. With no tab left, position 0 makes tab return nullptr.
  if (wasSelected) selected_ = tab(std::min(position, count()));
  layoutRows();
  changed();
  return Status::ok();
}

Status TabStrip::removeKey(std::u16string_view key) {
  Tab* t = findKey(key);
  if (t == nullptr) return Status::error(ErrorCode::kElementNotFound, "element not found");
  return remove(t->index_);
}

void TabStrip::clear() {
  if (tabs_.empty()) return;
  selected_ = nullptr;
  tabs_.clear();
  ++tabChanges_;
  form().contentChanged();
  changed();
}

void TabStrip::select(int position) {
  Tab* t = tab(position);
  if (t == nullptr || t == selected_) return;
  selected_ = t;
  changed();
}

// Row numbers never fall along tabs_, so the last tab has the highest.
int TabStrip::rowCount() const { return tabs_.empty() ? 0 : tabs_.back()->row_ + 1; }

bool TabStrip::clickTab(int position) {
  if (tab(position) == nullptr) return false;
  select(position);
  internal::raise(onClick, *this);
  return true;
}

std::shared_ptr<Control> TabStrip::cloneEmpty(int index) const {
  return internal::makeElement(*this, index);
}

void TabStrip::copyDesignFrom(const Control& other) {
  Control::copyDesignFrom(other);
  onClick = static_cast<const TabStrip&>(other).onClick;
}

void TabStrip::sizeChanged() {
  layoutRows();
  changed();
}

// The tabs' rectangles include the strip's left and top, so a move alone makes them stale.
void TabStrip::positionChanged() { layoutRows(); }

void TabStrip::textChanged() { layoutRows(); }

// Fills each row from the left and wraps when a tab would pass the right limit. At left 0 and
// width 2000 the limits are 30 and 1970: after a tab of 1260, one of 900 would end at 2190, so it
// goes to row 1.
void TabStrip::layoutRows() {
  Platform& platform = Desktop::current().platform();
  const double rowLeft = left() + kRowInset;
  const double rowRight = left() + width() - kRowInset;
  double x = rowLeft;
  int row = 0;
  bool rowEmpty = true;
  for (const auto& t : tabs_) {
    const double w =
        std::max(kMinTabWidth, platform.textWidth(font(), t->caption_) + kCaptionPadding);
    // Without rowEmpty, a first tab wider than the row would leave row 0 empty.
    if (!rowEmpty && x + w > rowRight) {
      ++row;
      x = rowLeft;
    }
    t->row_ = row;
    t->rect_ = {x, top() + kFirstRowOffset + row * kRowHeight, w, kRowHeight};
    x += w;
    rowEmpty = false;
  }
}

}  // namespace pavex::ui
