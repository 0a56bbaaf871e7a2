// The list view: an ordered list of items with unique keys.
//
// Items are numbered from 1 in list order (`Index`). An item's key is unique
// within its list when it is not empty; adding a second item with the same
// key fails with ErrorCode::kKeyNotUnique and changes nothing.
//
// ListItem pointers stay valid until their item is removed (remove, clear)
// or the list view is destroyed; an item's index() follows every insertion
// and removal before it.
//
// Selection: any number of items are selected (Selected) when multiSelect is
// set; without it, selecting one item deselects the others. SelectedItem is
// the item with the focus, a different thing: setting it selects and focuses
// the item, setting it to none only drops the focus.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pavex/base/status.h"
#include "pavex/ui/control.h"
#include "pavex/ui/variant.h"

namespace pavex::ui {

class ListView;

class PAVEX_UI_API ListItem {
 public:
  const std::u16string& key() const { return key_; }
  const std::u16string& text() const { return text_; }
  void setText(std::u16string v);
  const Variant& tag() const { return tag_; }
  void setTag(Variant v);
  bool selected() const { return selected_; }
  // Selects or deselects this item; the other items keep their selection
  // (unless the list is single-select and this one becomes selected).
  void setSelected(bool v);
  // 1-based position in its list.
  int index() const { return index_; }
  // SubItems(i), i from 1; "" when never set (or for i < 1).
  const std::u16string& subItem(int i) const;
  // REQUIRES: i >= 1.
  void setSubItem(int i, std::u16string v);

 private:
  friend class ListView;
  ListItem(ListView& owner, std::u16string key, std::u16string text);
  ListView* owner_;
  std::u16string key_;
  std::u16string text_;
  Variant tag_;
  bool selected_ = false;
  int index_ = 0;
  std::vector<std::u16string> subItems_;
};

struct ColumnHeader {
  std::u16string text;
  double width = 1440;
};

enum class ListViewStyle { kIcon, kSmallIcon, kList, kReport };
enum class LabelEdit { kAutomatic, kManual };

class PAVEX_UI_API ListView : public Control {
 public:
  ListView(Form& form, Control* container, std::u16string name, int index);
  ~ListView() override;

  // ListItems.
  int count() const { return static_cast<int>(items_.size()); }
  // The item at a 1-based position, or nullptr outside 1..count().
  ListItem* item(int position) const;
  // The item with this key (exact comparison), or nullptr.
  ListItem* findKey(std::u16string_view key) const;
  // Appends an item; *added (if given) points to it afterwards.
  Status add(std::u16string key, std::u16string text, ListItem** added = nullptr);
  // Inserts an item at a 1-based position (1..count()+1); kIndexOutOfBounds
  // outside it.
  Status insert(int position, std::u16string key, std::u16string text, ListItem** added = nullptr);
  // Removes the item at a 1-based position; kIndexOutOfBounds outside it.
  // When it was the SelectedItem, SelectedItem becomes nullptr.
  Status remove(int position);
  // Removes every item; SelectedItem becomes nullptr.
  void clear();

  // SelectedItem: the item with the focus, or nullptr for none.
  ListItem* selectedItem() const { return selectedItem_; }
  // Gives `item` (an item of this list) the focus and selects it; nullptr
  // only takes the focus away, every item keeps its selection.
  void setSelectedItem(ListItem* item);
  // Repaints the list.
  void refresh();
  long refreshCount() const { return refreshes_; }

  std::vector<ColumnHeader>& columnHeaders() { return columns_; }
  const std::vector<ColumnHeader>& columnHeaders() const { return columns_; }
  ListViewStyle view() const { return view_; }
  void setView(ListViewStyle v);
  bool multiSelect() const { return multiSelect_; }
  void setMultiSelect(bool v);
  bool hideColumnHeaders() const { return hideHeaders_; }
  void setHideColumnHeaders(bool v);
  LabelEdit labelEdit() const { return labelEdit_; }
  void setLabelEdit(LabelEdit v);

  // A person's input, as the message queue delivers it.
  // Click on item `position`: with kReplace it becomes the only selected item,
  // with kToggle its selection is toggled and the others keep theirs; it
  // becomes the SelectedItem; then ItemClick runs. False when there is no
  // such item (nothing happens).
  enum class ClickSelection { kReplace, kToggle };
  bool clickItem(int position, ClickSelection how);
  void doubleClick();
  // An attempt to edit the label of item `position`: with labelEdit
  // kAutomatic BeforeLabelEdit runs and the result says whether it allowed
  // the edit (cancel left 0); with kManual a person cannot start an edit
  // (false, no event). False when there is no such item (nothing happens).
  bool tryEditLabel(int position);

  std::function<void(ListView&, ListItem&)> onItemClick;
  std::function<void(ListView&)> onDblClick;
  std::function<void(ListView&, int& cancel)> onBeforeLabelEdit;

  // Called by items whose visible state changed.
  void itemChanged();

 protected:
  std::shared_ptr<Control> cloneEmpty(int index) const override;
  void copyDesignFrom(const Control& other) override;

 private:
  void renumberFrom(int position);
  std::vector<std::unique_ptr<ListItem>> items_;
  ListItem* selectedItem_ = nullptr;
  std::vector<ColumnHeader> columns_;
  ListViewStyle view_ = ListViewStyle::kReport;
  bool multiSelect_ = true;
  bool hideHeaders_ = true;
  LabelEdit labelEdit_ = LabelEdit::kAutomatic;
  long refreshes_ = 0;
};

}  // namespace pavex::ui
