// The cancel: undo the moves of an opening of the dialog in its lists.
#include <vector>

#include "fieldconfig/list_pair.h"
#include "fieldconfig/save_choices.h"
#include "pavex/text/text.h"

namespace pavex::fieldconfig {
namespace {

// Newly chosen fields (Empty Tag) go back to the end of the candidates, in
// their chosen-list order.
void giveBackNewlyChosen(ui::ListView& canChoose, ui::ListView& chose) {
  VisitRemoving(chose, [&](const ui::ListItem& item, int position) {
    if (!item.tag().isBlank()) return false;
    // A key the candidates already hold stays where it is: nothing is lost.
    if (!canChoose.add(item.key(), item.text()).isOk()) return false;
    [[maybe_unused]] const Status s = chose.remove(position);
    return true;
  });
}

// Where a stored field with former position `former` goes back: the end
// when that lies beyond the list; else, looking up from there, in front of
// the first item whose own former position is greater than the place it
// holds now; else the top.
int reinsertionPosition(const ui::ListView& chose, std::int64_t former) {
  if (former > chose.count()) return chose.count() + 1;
  auto q = static_cast<int>(former);
  while (q >= 1) {
    if (chose.item(q)->tag().toNumber() > q) return q;
    --q;
  }
  return 1;
}

// Moved-back stored fields (a number as Tag) return to the chosen list.
void putBackStored(ui::ListView& canChoose, ui::ListView& chose) {
  VisitRemoving(canChoose, [&](const ui::ListItem& item, int position) {
    if (item.tag().isBlank()) return false;
    const std::int64_t former = text::roundHalfEven(item.tag().toNumber());
    ui::ListItem* back = nullptr;
    if (!chose.insert(reinsertionPosition(chose, former), item.key(), item.text(), &back).isOk()) {
      return false;
    }
    back->setTag(item.tag());
    [[maybe_unused]] const Status s = canChoose.remove(position);
    return true;
  });
}

}  // namespace

void RevertFieldChoices(FrmSet& frmSet) {
  for (const ListPair& pair : LoadedPairs(frmSet)) {
    giveBackNewlyChosen(*pair.canChoose, *pair.chose);
    putBackStored(*pair.canChoose, *pair.chose);
  }
}

}  // namespace pavex::fieldconfig
