// The event sinks the bench's hosts advise: one that does nothing, as an
// early-bound C++ host would write it, one that notes when the first value
// came, and one that keeps the rows the
// events report in a result list of its own, to measure what the list needs.
#pragma once

#include <chrono>
#include <optional>

#include "pavex/automation/com_ptr.h"
#include "pavex/automation/dispatch.h"
#include "search/result_list.h"

namespace pavex::bench {

// A sink whose Invoke returns at once.
automation::ComPtr<automation::IDispatch> MakeNullSink();

// A sink that appends a row to *list for every SearchInfo, with the system
// of the last StartSearchMainTable and the record counted by newRecord, as
// the search run appends it. LIST must outlive the sink's use.
automation::ComPtr<automation::IDispatch> MakeResultListSink(search::ResultList* list);

// A sink that stores in *first when the first SearchInfo after *first was
// emptied arrived, and does nothing else. FIRST must outlive the sink's use.
automation::ComPtr<automation::IDispatch> MakeFirstValueSink(
    std::optional<std::chrono::steady_clock::time_point>* first);

}  // namespace pavex::bench
