// The tab strip: tabs in rows across the top of a page area.
//
// Tabs are numbered from 1 in strip order (`Index`). The strip arranges them
// in rows by the width of their captions in the strip's font (the platform
// measures text): a tab that does not fit the rest of a row starts the next
// row below. After every change each tab's Left, Top, Width and Height are
// current; Top and Left are in the strip's container's coordinates.
//
// Rows: a tab is as wide as its caption in the strip's font plus 180 twips
// (at least 360). Tabs fill a row from the strip's left + 30; a tab that
// would reach past the strip's right - 30 starts the next row, but a row
// always takes at least one tab. Row r has the top strip top +
// kFirstRowOffset + r x kRowHeight and the height kRowHeight. The rows are
// laid out again after every add, remove, caption change, move, resize and
// change of font. Tab pointers stay valid until their tab is removed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pavex/base/status.h"
#include "pavex/ui/control.h"
#include "pavex/ui/variant.h"

namespace pavex::ui {

class TabStrip;

class PAVEX_UI_API Tab {
 public:
  const std::u16string& key() const { return key_; }
  const std::u16string& caption() const { return caption_; }
  void setCaption(std::u16string v);
  const Variant& tag() const { return tag_; }
  void setTag(Variant v);
  int index() const { return index_; }
  double left() const { return rect_.left; }
  double top() const { return rect_.top; }
  double width() const { return rect_.width; }
  double height() const { return rect_.height; }
  // 0 for the first (top) row.
  int row() const { return row_; }
  bool selected() const;

 private:
  friend class TabStrip;
  Tab(TabStrip& owner, std::u16string key, std::u16string caption);
  TabStrip* owner_;
  std::u16string key_;
  std::u16string caption_;
  Variant tag_;
  int index_ = 0;
  int row_ = 0;
  Rect rect_;
};

class PAVEX_UI_API TabStrip : public Control {
 public:
  TabStrip(Form& form, Control* container, std::u16string name, int index);
  ~TabStrip() override;

  // Tabs.
  int count() const { return static_cast<int>(tabs_.size()); }
  Tab* tab(int position) const;  // nullptr outside 1..count()
  // The tab with this key (exact comparison), or nullptr.
  Tab* findKey(std::u16string_view key) const;
  // Appends a tab. Keys are unique when not empty (kKeyNotUnique). A tab
  // added to an empty strip becomes the selected tab.
  Status add(std::u16string key, std::u16string caption, Tab** added = nullptr);
  // Removes the tab at a 1-based position; kIndexOutOfBounds outside it.
  Status remove(int position);
  // Removes the tab with this key; kElementNotFound when there is none.
  Status removeKey(std::u16string_view key);
  // Removes every tab; no tab is selected afterwards.
  void clear();
  // How many times tabs were added or removed: the same count means the
  // same tabs at the same positions, so that a caller that looked a tab up
  // need not look again.
  std::uint64_t tabChanges() const { return tabChanges_; }
  // SelectedItem; nullptr only when the strip is empty. Removing the
  // selected tab selects the tab that takes its position (or the last).
  Tab* selectedItem() const { return selected_; }
  // Makes the tab at `position` the selected tab, raising no event; a
  // position outside 1..count() changes nothing.
  void select(int position);

  // Geometry of the rows, in twips.
  static constexpr double kRowHeight = 300;
  static constexpr double kFirstRowOffset = 30;  // from the strip's top
  // The number of rows; 0 for an empty strip.
  int rowCount() const;

  // A person clicks the tab at `position`: it becomes the selected tab, then
  // Click runs. False when there is no such tab.
  bool clickTab(int position);
  std::function<void(TabStrip&)> onClick;

 protected:
  std::shared_ptr<Control> cloneEmpty(int index) const override;
  void copyDesignFrom(const Control& other) override;
  void sizeChanged() override;
  void positionChanged() override;
  void textChanged() override;

 private:
  friend class Tab;
  void layoutRows();
  std::vector<std::unique_ptr<Tab>> tabs_;
  Tab* selected_ = nullptr;
  std::uint64_t tabChanges_ = 0;
};

}  // namespace pavex::ui
