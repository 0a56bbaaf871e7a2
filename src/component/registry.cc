/*
 * Adds and removes a tab together with its pair of list views and its collection entry, so that
 * entry k belongs to tab k. Adding begins with the tab, because the row it lands in decides
 * whether there is room; the lists follow. Removing takes the lists and the entry away first and
 * the tab last. Both end their tab change with FitTabRows, which moves the lists' container and,
 * when room is lacking, takes the last tab out again.
 */
#include "component/registry.h"

#include "pavex/text/text.h"

namespace pavex::component {

using fieldconfig::FrmSet;

namespace {

// The first gap in 0, 1, 2, ... among the loaded candidate lists, or one
// past the highest index; at least 1, since the design element 0 exists.
int lowestFreeIndex(const FrmSet& frmSet) {
  // Relies on indices() being in ascending order: 0, 1, 3 stops at 3 with count 2, and 0, 1, 2
  // runs through and gives 3.
  int count = 0;
  for (int index : frmSet.lstCanChoose.indices()) {
    if (index != count) break;
    ++count;
  }
  return count;
}

}  // namespace

Status AddChooseItem(FrmSet& frmSet, const std::u16string& strMainTableName,
                     const std::u16string& strSystemDescription, std::int32_t* result) {
  const std::u16string key = text::toUpper(strMainTableName);
  ui::TabStrip& tabs = frmSet.tabItem;
  for (int position = 1; position <= tabs.count(); ++position) {
    if (tabs.tab(position)->key() == key) {
      *result = kAlreadyRegistered;
      return Status::ok();
    }
  }

  ui::Tab* tab = nullptr;
  if (Status s = tabs.add(key, strSystemDescription, &tab); !s.isOk()) return s;
  tab->setTag(ui::Variant());
  // The new tab is the last one, so FitTabRows has already removed it when it returns false, and
  // no list has been loaded yet.
  if (!FitTabRows(frmSet)) {
    *result = kNoRoomForTabRows;
    return Status::ok();
  }

  const int i = lowestFreeIndex(frmSet);
  if (Status s = frmSet.lstCanChoose.load(i); !s.isOk()) return s;
  if (Status s = frmSet.lstChose.load(i); !s.isOk()) return s;

  // Each new list takes the place of its design element, read at this moment.
  ui::ListView& canChoose = *frmSet.lstCanChoose(i);
  ui::ListView& chose = *frmSet.lstChose(i);
  canChoose.move(frmSet.lstCanChoose(0)->rect());
  chose.move(frmSet.lstChose(0)->rect());
  chose.setTag(u"");
  canChoose.setTag(u"");
  frmSet.collectionListView.push_back(frmSet.lstCanChoose.share(i));
  *result = kRegistered;
  return Status::ok();
}

Status remvoeChooseItem(FrmSet& frmSet, const std::u16string& strMainTableName,
                        std::int32_t* result) {
  const std::u16string key = text::toUpper(strMainTableName);
  ui::TabStrip& tabs = frmSet.tabItem;
  int position = 0;
  for (int p = 1; p <= tabs.count(); ++p) {
    if (tabs.tab(p)->key() == key) {
      position = p;
      break;
    }
  }
  if (position == 0) {
    *result = kNotRegistered;
    return Status::ok();
  }

  auto& entries = frmSet.collectionListView;
  // An add that stopped at an error can leave a tab without an entry; then just the tab is
  // removed.
  if (position <= static_cast<int>(entries.size())) {
    // The control index must come from the entry, as it can differ from the position once an index
    // has been reused.
    const int i = entries[position - 1]->index();
    // The isLoaded checks let a removal that failed halfway be repeated.
    if (frmSet.lstChose.isLoaded(i)) {
      if (Status s = frmSet.lstChose.unload(i); !s.isOk()) return s;
    }
    if (frmSet.lstCanChoose.isLoaded(i)) {
      if (Status s = frmSet.lstCanChoose.unload(i); !s.isOk()) return s;
    }
    entries.erase(entries.begin() + (position - 1));
  }
  if (Status s = tabs.removeKey(key); !s.isOk()) return s;
  (void)FitTabRows(frmSet);
  *result = kRemoved;
  return Status::ok();
}

bool FitTabRows(FrmSet& frmSet) {
  ui::TabStrip& tabs = frmSet.tabItem;
  if (tabs.count() == 0) return false;

  // The first tab of the lowest row; ties keep the earlier tab.
  const ui::Tab* lowest = tabs.tab(1);
  for (int position = 1; position <= tabs.count(); ++position) {
    if (tabs.tab(position)->top() > lowest->top()) lowest = tabs.tab(position);
  }
  // The lists' container begins 90 twips below the lowest tab row.
  const auto rowsBottom =
      static_cast<std::int32_t>(text::roundHalfEven(lowest->top() + lowest->height() + 90));
  // An unchanged bottom edge means no row was added or lost, so the room test is skipped.
  if (frmSet.Picture1.top() == rowsBottom) return true;

  const float room = static_cast<float>(tabs.height()) - static_cast<float>(rowsBottom);
  // With buttons 300 high, 1335 twips are needed; room of exactly 1335 is refused.
  const float needed = 4 * static_cast<float>(frmSet.cmdMoveItem(0)->height()) + 135;
  if (needed >= room) {
    (void)tabs.remove(tabs.count());
    return false;
  }
  // The top is set first because the height is worked out from it.
  frmSet.Picture1.setTop(rowsBottom);
  frmSet.Picture1.setHeight(tabs.height() - frmSet.Picture1.top());
  return true;
}

}  // namespace pavex::component
