// The queries the component runs, as the database-access library's trace
// hook sees them: the floor of a case runs the very same statements.
#pragma once

#include <string>
#include <vector>

namespace pavex::bench {

// Records the text of every ExecSQL call while it lives (it holds the
// library's one trace hook, and removes it again when destroyed).
class StatementLog {
 public:
  StatementLog();
  ~StatementLog();
  StatementLog(const StatementLog&) = delete;
  StatementLog& operator=(const StatementLog&) = delete;

  // The statements in the order they ran, as narrow text.
  const std::vector<std::string>& statements() const { return statements_; }

 private:
  std::vector<std::string> statements_;
};

}  // namespace pavex::bench
