// The list view and its items.
#include "pavex/ui/list_view.h"

#include <cassert>

#include "control_impl.h"

namespace pavex::ui {

ListItem::ListItem(ListView& owner, std::u16string key, std::u16string text)
    : owner_(&owner), key_(std::move(key)), text_(std::move(text)) {}

void ListItem::setText(std::u16string v) {
  if (text_ == v) return;
  text_ = std::move(v);
  owner_->itemChanged();
}

void ListItem::setTag(Variant v) {
  if (tag_ == v) return;
  tag_ = std::move(v);
  owner_->itemChanged();
}

void ListItem::setSelected(bool v) {
  if (selected_ == v) return;
  selected_ = v;
  // In a single-select list the other flags are written directly rather than through setSelected,
  // so the whole switch is reported once, by the call below. Deselecting skips this loop, so
  // nothing may be left selected.
  if (v && !owner_->multiSelect()) {
    for (int p = 1; p <= owner_->count(); ++p) {
      ListItem* other = owner_->item(p);
      if (other != this) other->selected_ = false;
    }
  }
  owner_->itemChanged();
}

const std::u16string& ListItem::subItem(int i) const {
  // Static, because the function returns a reference and needs a string that outlives the call.
  static const std::u16string kNever;
  if (i < 1 || i > static_cast<int>(subItems_.size())) return kNever;
  return subItems_[i - 1];
}

void ListItem::setSubItem(int i, std::u16string v) {
  assert(i >= 1);
  if (i < 1) return;
  // Fills the gap with empty strings: with two entries, setting number 5 adds 3 to 5. Storing an
  // empty text there returns without a report, since subItem already gave "" for it.
  if (i > static_cast<int>(subItems_.size())) subItems_.resize(i);
  if (subItems_[i - 1] == v) return;
  subItems_[i - 1] = std::move(v);
  owner_->itemChanged();
}

ListView::ListView(Form& form, Control* container, std::u16string name, int index)
    : Control(ControlKind::kListView, form, container, std::move(name), index) {}

ListView::~ListView() = default;

ListItem* ListView::item(int position) const {
  if (position < 1 || position > count()) return nullptr;
  return items_[position - 1].get();
}

ListItem* ListView::findKey(std::u16string_view key) const {
  for (const auto& it : items_) {
    if (it->key_ == key) return it.get();
  }
  return nullptr;
}

Status ListView::add(std::u16string key, std::u16string text, ListItem** added) {
  return insert(count() + 1, std::move(key), std::move(text), added);
}

Status ListView::insert(int position, std::u16string key, std::u16string text, ListItem** added) {
  if (position < 1 || position > count() + 1) {
    return Status::error(ErrorCode::kIndexOutOfBounds, "list item position out of bounds");
  }
  // Both checks come before any change, so a refused insert leaves the list and *added as they
  // were.
  if (!key.empty() && findKey(key) != nullptr) {
    return Status::error(ErrorCode::kKeyNotUnique, "key is not unique in collection");
  }
  // Plain new, since the constructor is private and std::make_unique couldn't call it. The vector
  // holds pointers, so shifting its elements leaves the items' addresses unchanged.
  auto it = items_.insert(
      items_.begin() + (position - 1),
      std::unique_ptr<ListItem>(new ListItem(*this, std::move(key), std::move(text))));
  renumberFrom(position);
  if (added != nullptr) *added = it->get();
  changed();
  return Status::ok();
}

Status ListView::remove(int position) {
  ListItem* gone = item(position);
  if (gone == nullptr) {
    return Status::error(ErrorCode::kIndexOutOfBounds, "list item position out of bounds");
  }
  // Must come before the erase, which destroys the item and would leave the focus pointing to
  // freed memory.
  if (selectedItem_ == gone) selectedItem_ = nullptr;
  items_.erase(items_.begin() + (position - 1));
  // The next item now stands at this position. After removing the last item the position is
  // count() + 1 and nothing is renumbered.
  renumberFrom(position);
  changed();
  return Status::ok();
}

void ListView::clear() {
  if (items_.empty()) return;
  selectedItem_ = nullptr;
  items_.clear();
  changed();
}

void ListView::setSelectedItem(ListItem* it) {
  assert(it == nullptr || it->owner_ == this);
  if (it != nullptr && it->owner_ != this) return;
  // Comes before the focus check, so an item that has the focus but was deselected is selected
  // again. An item that gains both is reported twice.
  if (it != nullptr) it->setSelected(true);
  if (selectedItem_ == it) return;
  selectedItem_ = it;
  changed();
}

void ListView::refresh() {
  ++refreshes_;
  changed();
}

void ListView::setView(ListViewStyle v) {
  if (view_ == v) return;
  view_ = v;
  changed();
}

void ListView::setMultiSelect(bool v) {
  if (multiSelect_ == v) return;
  multiSelect_ = v;
  changed();
}

void ListView::setHideColumnHeaders(bool v) {
  if (hideHeaders_ == v) return;
  hideHeaders_ = v;
  changed();
}

void ListView::setLabelEdit(LabelEdit v) {
  if (labelEdit_ == v) return;
  labelEdit_ = v;
  changed();
}

bool ListView::clickItem(int position, ClickSelection how) {
  ListItem* clicked = item(position);
  if (clicked == nullptr) return false;
  if (how == ClickSelection::kReplace) {
    for (const auto& it : items_) it->selected_ = it.get() == clicked;
  } else {
    // Goes through setSelected so that toggling an item on in a single-select list clears the
    // others. An item toggled off still gets the focus below.
    clicked->setSelected(!clicked->selected_);
  }
  selectedItem_ = clicked;
  changed();
  // Runs last, when selection and focus are up to date; nothing after it touches the item, which
  // the handler may have removed.
  internal::raise(onItemClick, *this, *clicked);
  return true;
}

void ListView::doubleClick() { internal::raise(onDblClick, *this); }

bool ListView::tryEditLabel(int position) {
  if (item(position) == nullptr || labelEdit_ == LabelEdit::kManual) return false;
  int cancel = 0;
  internal::raise(onBeforeLabelEdit, *this, cancel);
  return cancel == 0;
}

void ListView::itemChanged() { changed(); }

std::shared_ptr<Control> ListView::cloneEmpty(int index) const {
  return internal::makeElement(*this, index);
}

// Takes over columns, settings and handlers, but not items, selection, focus or refresh count. The
// cast needs other to be a ListView.
void ListView::copyDesignFrom(const Control& other) {
  Control::copyDesignFrom(other);
  const auto& design = static_cast<const ListView&>(other);
  columns_ = design.columns_;
  view_ = design.view_;
  multiSelect_ = design.multiSelect_;
  hideHeaders_ = design.hideHeaders_;
  labelEdit_ = design.labelEdit_;
  onItemClick = design.onItemClick;
  onDblClick = design.onDblClick;
  onBeforeLabelEdit = design.onBeforeLabelEdit;
}

void ListView::renumberFrom(int position) {
  for (int p = position; p <= count(); ++p) items_[p - 1]->index_ = p;
}

}  // namespace pavex::ui
