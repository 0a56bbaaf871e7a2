// The field-selection dialog `frmSet`.
//
// One instance lives as long as its component instance. It is at the same
// time the dialog a person sees (the tabs of the registered systems, the
// candidate and chosen lists of each, the move buttons, save and cancel) and
// the store of the component's registry of systems: a system is a tab of
// `tabItem`, a pair `lstCanChoose(i)` / `lstChose(i)` of list views under one
// control index i >= 1, and an entry of `collectionListView` at the tab's
// position (Data model of the registry in component/registry.h).
//
// Closing never unloads the dialog while its Tag is "": it reverts pending
// moves (unless they were saved), hides, and empties every tab's Tag. Only a
// Tag of "Unload" lets it unload.
//
// Everything runs on the thread that created the dialog. The handlers below
// are reached through the user-interface model's input (tab clicks, button
// presses, item clicks, the close box); they never index past a list, also
// when the owner's handler of LoadFields / LoadFieldsSet removed systems.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pavex/ui/control.h"
#include "pavex/ui/control_array.h"
#include "pavex/ui/form.h"
#include "pavex/ui/list_view.h"
#include "pavex/ui/tab_strip.h"

namespace pavex::fieldconfig {

// What the dialog raises to its owner. Both run to their end before the
// raising handler goes on. `lstIndex` is the control index of the system's
// pair, never a tab position.
class FrmSetEvents {
 public:
  virtual ~FrmSetEvents() = default;
  // The pair's candidate list has never been loaded.
  virtual void LoadFields(const std::u16string& MainTableName, std::int16_t lstIndex) = 0;
  // The candidate list is loaded, but the chosen fields not in this opening.
  virtual void LoadFieldsSet(const std::u16string& MainTableName, std::int16_t lstIndex) = 0;
};

// The caption of the dialog, also the caption of its message boxes.
inline constexpr char16_t kFrmSetCaption[] = u"检索项目设置";

class FrmSet : public ui::Form {
 public:
  // Creates the dialog with every control of its design (not loaded yet).
  // Make it with std::make_shared; `events` may be set later. Loading it
  // lays out the lists' container once (the Resize of Picture1).
  FrmSet();
  ~FrmSet() override;

  // The owner that receives LoadFields and LoadFieldsSet; nullptr for none.
  void setEvents(FrmSetEvents* events) { events_ = events; }

  // Public members used by the component.
  std::int32_t plngHdbc = 0;
  // Item k (0-based here: position k + 1) is the candidate list of the tab
  // at position k + 1.
  std::vector<std::shared_ptr<ui::ListView>> collectionListView;

  // The design, in creation order.
  ui::TabStrip& tabItem;
  ui::PictureBox& Picture1;
  ui::ControlArray<ui::Frame>& Frame1;
  ui::ControlArray<ui::ListView>& lstCanChoose;
  ui::ControlArray<ui::ListView>& lstChose;
  ui::ControlArray<ui::CommandButton>& cmdMoveItem;
  ui::CommandButton& cmdSave;
  ui::CommandButton& cmdCancel;
  ui::ListView& lstViewResult;

  // Form state of the dialog's handlers.
  std::int16_t intCurrentTab = 0;
  std::int32_t lngLastClick = 0;
  bool blnChangesHandled = false;
  // A failed save could not roll its transaction back, so it may still be
  // open on plngHdbc: the next save and every close end it first.
  bool blnTransactionLeftOpen = false;

  // The candidate list of the tab at a 1-based position, or nullptr.
  ui::ListView* candidateListAt(int position) const;
  // The control index of the pair of the tab at a 1-based position, or -1.
  int controlIndexAt(int position) const;

 protected:
  void onActivate() override;
  // The close handling: see the class comment.
  void onUnload(int& cancel) override;

 private:
  // The four moves, by the index of their button.
  enum class Move : int { kChosenToRight = 0, kChosenToLeft = 1, kAllToRight = 2, kAllToLeft = 3 };

  // Design of what the member initialisers do not set.
  void buildDesign();
  // Picture1's Resize: frames, lists and the four move buttons.
  void layoutPicture1();

  void tabItemClick();
  void moveItems(Move move);
  void doubleClickMove(Move move);
  // The time of day in milliseconds since midnight.
  std::int32_t clickTime() const;
  void cmdSaveClick();
  void cmdCancelClick();

  FrmSetEvents* events_ = nullptr;
};

}  // namespace pavex::fieldconfig
