// The model's forms and controls as live widgets: made when a form loads or
// a control array element is loaded, brought up to date in batches, and
// retired when they unload.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <unordered_map>
#include <vector>

#include "control_view.h"
#include "form_window.h"
#include "input_sink.h"
#include "pavex/ui/form.h"
#include "pixel_scale.h"

namespace pavex::ui::qt {

class Renderer {
 public:
  explicit Renderer(InputSink& sink);
  // Deletes every window it made.
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // What the model reports. A form's window is made when it is loaded and
  // retired when it unloads, a control's widget likewise; the rest waits
  // for the next update, which Qt's event loop runs by itself when it next
  // gets to it.
  void formChanged(Form& form);
  void controlChanged(const Control& control);

  // Brings every window up to date now. Contents of controls that are not
  // on the screen (hidden, or on a hidden form) wait until they are.
  void update();

  // After an update; nullptr when the form or control has none.
  FormWindow* windowOf(const Form& form) const;
  ControlView* viewOf(const Control& control) const;

 private:
  struct FormBinding;
  struct ControlBinding {
    const Control* control;
    FormBinding* form;
    QPointer<QWidget> widget;
    ControlView* view;
    bool dirty = false;
    bool contentsStale = true;  // contents not shown since they last changed
    bool onScreen = false;
  };
  struct FormBinding {
    Form* form;
    QPointer<FormWindow> window;
    bool dirty = false;
    bool placed = false;
    double left = 0, top = 0;  // where it was last placed
    QSize client;
    double rowsRoom = 0;  // FormRowsRoom when the widgets were last placed
    Qt::WindowFlags flags;
    std::u16string icon;
    std::uint64_t shownOrder = 0;
  };

  FormBinding* findForm(const Form& form) const;
  ControlBinding* findControl(const Control& control) const;
  void makeWindow(Form& form);
  ControlBinding* makeWidget(const Control& control, FormBinding& form);
  void retireForm(FormBinding& form);
  void retireControl(const Control& control);
  void retire(QWidget* widget);
  void markDirty(FormBinding& form);
  void markDirty(ControlBinding& control);
  void scheduleUpdate();
  void deleteRetired();

  void markRowsRoomChanges();
  void syncForm(FormBinding& form);
  void syncControl(ControlBinding& control);
  // Shows the stale contents of CONTROL's descendants (or of every control
  // of FORM) that are on the screen.
  void showStaleContents(const Control& control);
  void showStaleContents(const Form& form);
  void showContents(ControlBinding& control);

  InputSink& sink_;
  PixelScale scale_;
  std::unique_ptr<QObject> updates_;  // the context of the scheduled update
  bool scheduled_ = false;
  std::vector<std::unique_ptr<FormBinding>> forms_;
  std::unordered_map<const Control*, std::unique_ptr<ControlBinding>> controls_;
  std::vector<FormBinding*> dirtyForms_;
  std::vector<ControlBinding*> dirtyControls_;
  std::vector<QPointer<QWidget>> retired_;
  // The control reported last: a search reports its result list over and
  // over.
  mutable const Control* lastControl_ = nullptr;
  mutable ControlBinding* lastBinding_ = nullptr;
};

}  // namespace pavex::ui::qt
