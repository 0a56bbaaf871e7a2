/*
 * Finds the candidate and chosen lists that belong together, for one tab or for all loaded
 * systems, by the control index both lists share; a tab without a candidate list gives an empty
 * pair.
 */
#include "fieldconfig/list_pair.h"

namespace pavex::fieldconfig {

ListPair PairOfTab(const FrmSet& frmSet, int position) {
  const ui::ListView* canChoose = frmSet.candidateListAt(position);
  if (!canChoose) return {};
  const int i = canChoose->index();
  return {frmSet.lstCanChoose.share(i), frmSet.lstChose.share(i)};
}

ListPair PairOfSelectedTab(const FrmSet& frmSet) {
  const ui::Tab* selected = frmSet.tabItem.selectedItem();
  return selected ? PairOfTab(frmSet, selected->index()) : ListPair{};
}

std::vector<ListPair> LoadedPairs(const FrmSet& frmSet) {
  std::vector<ListPair> pairs;
  for (int i : frmSet.lstCanChoose.indices()) {
    ListPair pair{frmSet.lstCanChoose.share(i), frmSet.lstChose.share(i)};
    // An empty Tag on the candidate list means its fields were never loaded.
    if (pair.isLoaded() && !pair.canChoose->tag().empty()) pairs.push_back(std::move(pair));
  }
  return pairs;
}

}  // namespace pavex::fieldconfig
