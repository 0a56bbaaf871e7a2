// Which systems a search covers when the user names none: those that the
// host database's catalog knows and that have fields chosen for searching.
#pragma once

#include <string>
#include <vector>

namespace pavex::host {

class DbConnection;

// A system to register with the component: its main table and description.
struct SystemChoice {
  std::string table;
  std::string description;
};

// Stores in *systems every table that has a row in SMTN and saved picks in
// XTJS, in the order of its name, described by its ST02 (or by its name
// where ST02 is empty). A table without picks is left out: it has nothing to
// search, and the component ends a search at a system with no searchable
// field. False with *error set when the catalog or the settings cannot be
// read. Leaves "TESK_SYS" selected.
[[nodiscard]] bool CatalogSystems(DbConnection& db, std::vector<SystemChoice>* systems,
                                  std::string* error);

}  // namespace pavex::host
