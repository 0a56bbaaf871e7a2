// Loading and unloading the elements of a control array.
#include "pavex/ui/control_array.h"

#include <cassert>

#include "pavex/ui/desktop.h"
#include "pavex/ui/form.h"

namespace pavex::ui {

ControlArrayBase::ControlArrayBase(std::u16string name, std::shared_ptr<Control> design)
    : name_(std::move(name)) {
  // Element 0 is the design that load copies from. It is there from the start and unload refuses
  // it, so at(0) in load finds it.
  assert(design && design->index() == 0);
  elements_.emplace(0, std::move(design));
}

bool ControlArrayBase::isLoaded(int index) const { return elements_.count(index) != 0; }

// The refusals come before anything is touched, so a failed load leaves the elements and the
// change count as they were.
Status ControlArrayBase::load(int index) {
  if (index < 0) {
    return Status::error(ErrorCode::kInvalidArgument, "control array index is negative");
  }
  if (isLoaded(index)) return Status::error(ErrorCode::kAlreadyLoaded, "object already loaded");
  const Control& design = *elements_.at(0);
  std::shared_ptr<Control> element = design.cloneEmpty(index);
  element->copyDesignFrom(design);
  // Hidden whatever the design is, and set directly because the form has not adopted the element
  // yet.
  element->visible_ = false;
  elements_.emplace(index, element);
  ++loadChanges_;
  element->form().adopt(element);
  // Reported last, when both the array and the form can already find the element.
  element->changed();
  return Status::ok();
}

Status ControlArrayBase::unload(int index) {
  if (index == 0) {
    return Status::error(ErrorCode::kInvalidOperation,
                         "the design element of a control array cannot be unloaded");
  }
  auto it = elements_.find(index);
  if (it == elements_.end()) {
    return Status::error(ErrorCode::kObjectNotLoaded, "control array element does not exist");
  }
  if (!it->second->children().empty()) {
    return Status::error(ErrorCode::kInvalidOperation,
                         "a control array element that holds controls cannot be unloaded");
  }
  // Whoever shares the element keeps a valid, unloaded object.
  std::shared_ptr<Control> element = std::move(it->second);
  // The local pointer taken above keeps the element alive through the erase, the form's forget and
  // the final report.
  elements_.erase(it);
  ++loadChanges_;
  element->loaded_ = false;
  element->form().forget(*element);
  // The last report of the element: it leaves the screen.
  Desktop::current().platform().controlChanged(*element);
  return Status::ok();
}

std::vector<int> ControlArrayBase::indices() const {
  std::vector<int> out;
  out.reserve(elements_.size());
  for (const auto& [index, element] : elements_) out.push_back(index);
  return out;
}

// Shares ownership, so the element outlives an unload in the caller's hands; find only lends a
// pointer. Both give null for an index that is not loaded.
std::shared_ptr<Control> ControlArrayBase::get(int index) const {
  auto it = elements_.find(index);
  return it == elements_.end() ? nullptr : it->second;
}

Control* ControlArrayBase::find(int index) const {
  auto it = elements_.find(index);
  return it == elements_.end() ? nullptr : it->second.get();
}

}  // namespace pavex::ui
