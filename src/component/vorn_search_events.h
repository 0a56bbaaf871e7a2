// The six events of the component, as its core raises them.
#pragma once

#include "fieldconfig/field_load_events.h"
#include "search/search_events.h"

namespace pavex::component {

// Implemented by the automation face, which delivers each event to every
// subscriber of the instance. The dispatch identifier of each event is its
// number: LoadingFields 1, LoadFinishFields 2, LoadFinishSelectedFields 3,
// LoadingSelectedFields 4, StartSearchMainTable 5, SearchInfo 6.
class VornSearchEvents : public fieldconfig::FieldLoadEvents, public search::SearchEvents {};

}  // namespace pavex::component
