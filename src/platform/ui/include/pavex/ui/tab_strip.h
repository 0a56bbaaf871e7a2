// The tab strip: tabs in rows across the top of a page area.
//
// Tabs are numbered from 1 in strip order (`Index`). The strip arranges them
// in rows by the width of their captions in the strip's font (the platform
// measures text): a tab that does not fit the rest of a row starts the next
// row below. After every change each tab's Left, Top, Width and Height are
// current; Top and Left are in the strip's container's coordinates.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pavex/ui/control.h"
#include "pavex/ui/status.h"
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
  Tab* findKey(std::u16string_view key) const;
  // Appends a tab. Keys are unique when not empty (kKeyNotUnique). A tab
  // added to an empty strip becomes the selected tab.
  Status add(std::u16string key, std::u16string caption, Tab** added = nullptr);
  Status remove(int position);
  Status removeKey(std::u16string_view key);
  void clear();
  // SelectedItem; nullptr only when the strip is empty. Removing the
  // selected tab selects the tab that takes its position (or the last).
  Tab* selectedItem() const { return selected_; }
  void select(int position);

  // Geometry of the rows, in twips.
  static constexpr double kRowHeight = 300;
  static constexpr double kFirstRowOffset = 30;  // from the strip's top
  int rowCount() const;

  // A person clicks the tab at `position`: it becomes the selected tab, then
  // Click runs. False when there is no such tab.
  bool clickTab(int position);
  std::function<void(TabStrip&)> onClick;

 protected:
  std::shared_ptr<Control> cloneEmpty(int index) const override;
  void copyDesignFrom(const Control& other) override;
  void sizeChanged() override;

 private:
  friend class Tab;
  void layoutRows();
  std::vector<std::unique_ptr<Tab>> tabs_;
  Tab* selected_ = nullptr;
};

}  // namespace pavex::ui
