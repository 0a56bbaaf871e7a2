// Control arrays: controls of one name told apart by an element index.
//
// Element 0 is made with the form's design. Further elements are loaded at
// run time from element 0: same container, position, size, font, caption,
// enabled, settings (a list view's style and columns, a picture box's
// border...) and handlers; no contents (items, tabs), Tag "", invisible. A
// loaded element joins its container's children and the form's controls;
// an unloaded one leaves both (and stays a valid object for whoever shares
// it). Elements are visited in ascending index.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pavex/base/status.h"
#include "pavex/ui/control.h"

namespace pavex::ui {

class PAVEX_UI_API ControlArrayBase {
 public:
  const std::u16string& name() const { return name_; }
  bool isLoaded(int index) const;
  // Loads element `index` (>= 1) from element 0; kAlreadyLoaded when it is,
  // kInvalidArgument for a negative index.
  Status load(int index);
  // Unloads element `index`; kObjectNotLoaded when it is not loaded, and
  // kInvalidOperation for the design element 0 or an element that holds
  // controls of its own.
  Status unload(int index);
  // The loaded indices, ascending (0 included).
  std::vector<int> indices() const;
  int count() const { return static_cast<int>(elements_.size()); }
  // How many times elements were loaded or unloaded: the same count means
  // the same elements, so that a caller that looked one up need not look
  // again.
  std::uint64_t loadChanges() const { return loadChanges_; }

 protected:
  ControlArrayBase(std::u16string name, std::shared_ptr<Control> design);
  std::shared_ptr<Control> get(int index) const;
  // The same without a reference of its own: for a look-up that keeps nothing.
  Control* find(int index) const;

 private:
  std::u16string name_;
  std::map<int, std::shared_ptr<Control>> elements_;
  std::uint64_t loadChanges_ = 0;
};

template <class T>
class ControlArray : public ControlArrayBase {
 public:
  ControlArray(std::u16string name, std::shared_ptr<T> design)
      : ControlArrayBase(std::move(name), std::move(design)) {}
  // The element, or nullptr when it is not loaded.
  T* operator()(int index) const { return static_cast<T*>(find(index)); }
  // A reference that keeps the element alive even if it is unloaded meanwhile.
  std::shared_ptr<T> share(int index) const { return std::static_pointer_cast<T>(get(index)); }
};

}  // namespace pavex::ui
