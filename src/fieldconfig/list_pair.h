// A system's pair of field lists, as the dialog's handlers find it.
#pragma once

#include <memory>
#include <vector>

#include "fieldconfig/frm_set.h"
#include "pavex/ui/list_view.h"

namespace pavex::fieldconfig {

// The candidate list lstCanChoose(i) and the chosen list lstChose(i) of one
// control index. Held by shared_ptr, so that they stay valid objects even if
// an event handler unloads them meanwhile (loaded() then tells).
struct ListPair {
  std::shared_ptr<ui::ListView> canChoose;
  std::shared_ptr<ui::ListView> chose;

  // Both lists are there and loaded.
  bool isLoaded() const { return canChoose && chose && canChoose->loaded() && chose->loaded(); }
};

// The pair of the tab at a 1-based position: the candidate list at that
// position of collectionListView and the chosen list of its control index.
// Either list is null when it is not there.
ListPair PairOfTab(const FrmSet& frmSet, int position);

// The pair of the selected tab; both null when no tab is selected.
ListPair PairOfSelectedTab(const FrmSet& frmSet);

// Visits the items of `list` in list order, each once, where the visitor
// may remove the item it is given: `visit(item, position)` returns true when
// it removed it, and the items behind close up. The count is taken once.
template <class Visit>
void VisitRemoving(ui::ListView& list, Visit visit) {
  const int count = list.count();
  int removed = 0;
  for (int p = 1; p <= count; ++p) {
    const int position = p - removed;
    ui::ListItem* item = list.item(position);
    if (!item) break;
    if (visit(*item, position)) ++removed;
  }
}

// The pairs whose fields were loaded (the candidate list's own Tag is not
// empty), in ascending control index; the templates are never among them.
std::vector<ListPair> LoadedPairs(const FrmSet& frmSet);

}  // namespace pavex::fieldconfig
