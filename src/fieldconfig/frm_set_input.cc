// What the dialog does with a person's input: activation, the tab switch,
// the four moves and the double click.
#include <cstdlib>

#include "fieldconfig/frm_set.h"
#include "fieldconfig/list_pair.h"
#include "pavex/text/text.h"
#include "pavex/ui/desktop.h"

namespace pavex::fieldconfig {
namespace {

// A double click moves when it follows the last item click by less than this.
constexpr std::int64_t kDoubleClickMs = 400;

void showPair(const ListPair& pair, bool visible) {
  if (pair.canChoose) pair.canChoose->setVisible(visible);
  if (pair.chose) pair.chose->setVisible(visible);
}

// Appends a copy of source's item at `position` (key, text and Tag) to
// `target`, selected, and removes it from `source`. False when the target
// refuses the key; then nothing changes.
bool moveItem(ui::ListView& source, int position, ui::ListView& target) {
  const ui::ListItem& item = *source.item(position);
  ui::ListItem* added = nullptr;
  if (!target.add(item.key(), item.text(), &added).isOk()) return false;
  added->setTag(item.tag());
  [[maybe_unused]] const Status removed = source.remove(position);
  added->setSelected(true);
  return true;
}

}  // namespace

void FrmSet::onActivate() {
  const ui::Tab* selected = tabItem.selectedItem();
  intCurrentTab = static_cast<std::int16_t>(selected ? selected->index() : 0);
}

void FrmSet::tabItemClick() {
  // Systems may have been removed since the last switch.
  if (intCurrentTab > tabItem.count()) intCurrentTab = static_cast<std::int16_t>(tabItem.count());
  if (intCurrentTab != 0) showPair(PairOfTab(*this, intCurrentTab), false);

  const ui::Tab* selected = tabItem.selectedItem();
  if (!selected) return;
  intCurrentTab = static_cast<std::int16_t>(selected->index());
  const ListPair pair = PairOfTab(*this, intCurrentTab);
  if (!pair.isLoaded()) return;
  showPair(pair, true);

  // Copied: the owner's handler may remove the tab.
  const std::u16string key = selected->key();
  const auto i = static_cast<std::int16_t>(pair.canChoose->index());
  if (pair.canChoose->tag().empty()) {
    if (events_) events_->LoadFields(key, i);
  } else if (selected->tag().isBlank()) {
    pair.canChoose->refresh();
    if (events_) events_->LoadFieldsSet(key, i);
  } else {
    return;  // loaded in this opening: the lists keep the person's moves
  }
  if (ui::Tab* loaded = tabItem.findKey(key)) loaded->setTag(key);
}

void FrmSet::moveItems(Move move) {
  const ListPair pair = PairOfSelectedTab(*this);
  if (!pair.isLoaded()) return;
  const bool toChosen = move == Move::kChosenToRight || move == Move::kAllToRight;
  const bool all = move == Move::kAllToRight || move == Move::kAllToLeft;
  ui::ListView& source = toChosen ? *pair.canChoose : *pair.chose;
  ui::ListView& target = toChosen ? *pair.chose : *pair.canChoose;

  for (int p = 1; p <= target.count(); ++p) target.item(p)->setSelected(false);
  target.setSelectedItem(nullptr);

  // Items keep their order; each removal closes up the source behind it.
  VisitRemoving(source, [&](const ui::ListItem& item, int position) {
    return (all || item.selected()) && moveItem(source, position, target);
  });
}

std::int32_t FrmSet::clickTime() const {
  const double seconds = ui::Desktop::current().timer();
  return static_cast<std::int32_t>(text::roundHalfEven(seconds * 1000));
}

void FrmSet::doubleClickMove(Move move) {
  const std::int64_t now = clickTime();
  if (std::llabs(now - lngLastClick) < kDoubleClickMs) moveItems(move);
}

}  // namespace pavex::fieldconfig
