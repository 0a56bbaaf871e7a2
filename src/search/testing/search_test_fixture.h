// What the search tests share: databases in a temporary folder, a dialog
// holding a hand-made registry of systems, and a small host that records
// every event as a line and holds the progress window as the component does
// (search/progress_window.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fieldconfig/frm_set.h"
#include "progress/frm_state.h"
#include "search/result_list.h"
#include "search/search_run.h"

namespace pavex::search::testing {

// The component's side of a search, reduced to what the run needs.
class RecordingHost : public SearchRunHost, public progress::FrmStateEvents {
 public:
  // Every event as one line, e.g. "SearchInfo true TITLE 标题 合作协议".
  std::vector<std::string> lines;
  // Runs after each line is recorded, inside the event: the host's handler.
  std::function<void(const std::string& line)> handler;

  std::shared_ptr<progress::FrmState> frmSt;
  bool mblnCancelled = false;

  // cancelSearching of the component.
  void cancelSearching();

  std::shared_ptr<progress::FrmState> openProgressWindow() override;
  progress::FrmState* progressWindow() override { return frmSt.get(); }
  bool cancelled() const override { return mblnCancelled; }
  void UnloadWindow() override;

  void StartSearchMainTable(const std::u16string& SystemDescript,
                            const std::u16string& MainTableName) override;
  void SearchInfo(bool newRecord, const std::u16string& FieldName,
                  const std::u16string& fldDescription, const std::u16string& FieldValue) override;
  void LoadingFields(const std::u16string& MainTableName,
                     const std::u16string& fldDescription) override;
  void LoadFinishFields(const std::u16string& MainTableName) override;
  void LoadFinishSelectedFields(const std::u16string& MainTableName) override;
  void LoadingSelectedFields(const std::u16string& MainTableName,
                             const std::u16string& fldDescription) override;

 private:
  void record(std::string line);
};

// One library call as the trace hook saw it: its name and its text arguments.
struct TracedCall {
  std::string operation;
  std::vector<std::string> texts;
};

class SearchFixture : public ::testing::Test {
 protected:
  SearchFixture();
  ~SearchFixture() override;

  // Runs SQL statements without rows in database `database`; setup, untraced.
  void exec(const char* database, std::initializer_list<std::string> statements);
  // Registers a system: a tab, a list pair at the lowest free index and its
  // entry in collectionListView.
  void addSystem(const std::u16string& key, const std::u16string& caption);
  // remvoeChooseItem, done by hand: unloads the pair, drops the entry and the tab.
  void removeSystem(const std::u16string& key);

  // Sets the database kind for the library and the run.
  void setKind(std::int32_t kind);
  // Runs SearchSystem; its outcome is kept in outcome_.
  void search(const std::u16string& phrase);
  Status narrow(const std::u16string& phrase);

  // The traced calls of one operation, in order.
  std::vector<TracedCall> calls(const std::string& operation) const;
  // The databases selected, in order.
  std::vector<std::string> selections() const;
  // The result list, one line per row: "text|tag|sub1|sub2|sub3|sub4".
  std::vector<std::string> rows() const;
  // Whether a progress window is still loaded on this thread.
  static bool progressWindowOpen();

  std::filesystem::path dir_;
  std::int32_t hdbc_ = 0;
  std::int32_t kind_ = 1;
  std::shared_ptr<fieldconfig::FrmSet> frmSet_;
  std::shared_ptr<ResultList> results_ = std::make_shared<ResultList>();
  RecordingHost host_;
  std::vector<TracedCall> trace_;
  SearchOutcome outcome_;  // of the last search()
};

// The fixture's two systems, CONTRACT (合同) and DOC (文档), with their
// catalog rows, stored picks and records.
class TwoSystemsFixture : public SearchFixture {
 protected:
  TwoSystemsFixture();
};

std::string utf8(const std::u16string& text);

}  // namespace pavex::search::testing
