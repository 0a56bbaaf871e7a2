// The results as text for other programs: a file in one of the shapes of
// `pavex search --format` (CSV, JSON Lines), and the rows a person selected
// as tab-separated lines for the clipboard.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "hitformats/hit_formats.h"
#include "host/gui/results_model.h"

namespace pavex::host::gui {

// Writes every row of MODEL, in the model's current order, to the file PATH
// in FORMAT (replacing it). False with *error set when the file cannot be
// written; a file left half-written is removed.
[[nodiscard]] bool ExportResults(const ResultsModel& model, hitformats::HitFormat format,
                                 const QString& path, QString* error);

// The rows ROWS of MODEL (0-based, in that order) as they are shown, one line
// per row with the columns separated by tabs; a tab or line break inside a
// value becomes a blank, so that every row stays one line of cells.
QString SelectionText(const ResultsModel& model, const std::vector<int>& rows);

}  // namespace pavex::host::gui
