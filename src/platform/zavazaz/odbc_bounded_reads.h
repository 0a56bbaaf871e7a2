// Results that the driver reads from the server in bounded pieces.
//
// psqlODBC reads a whole result into its own memory while the query runs,
// unless its declare/fetch mode is on: a query is then a cursor on the
// server, a scrollable one for the library's static cursors, so that
// sysBufferTableMoveFrist still fetches the first row after others were
// read. A fetch that needs rows beyond those the driver holds goes to the
// server; the library watches such fetches like the query itself
// (odbc_wait.h), so that a stop, the cancel and the grace after it act there
// too. The rows of a large result then cost the process one piece at a time,
// and its first row comes as soon as the server has a piece.
//
// The library turns the mode on for the queries that a caller's progress
// hook watches (a search's own statement), kWatchedPieceRows rows a piece,
// and for no other: the saves, the catalog loads and a host's own
// statements are read whole. By default it does so for a watched query
// whose result the server's planner expects to be large (EXPLAIN, before
// the query runs: rows x width of at least kLargeResultBytes, or of
// kLargeParallelResultBytes where the plan is parallel), and reads the
// others whole: PostgreSQL never runs a cursor's query in parallel, and a
// selective search over a large table, whose result is small, takes two to
// three times as long without its parallel scan (and the planner's guess
// at a Like '%word%' condition's rows may be a few times too many). The
// connection string
// may decide instead with the library's own attribute SearchInPieces (which
// the driver is not given): 1, every watched query in pieces; any other
// value, none.
// The connection string may instead turn the driver's mode on for every
// query (UseDeclareFetch=1, Fetch=N rows a piece, 100 unless given).
//
// While the caller reads one block of such a cursor's rows, the next block
// is fetched on a helper thread (OdbcStatement::readAhead), so that the
// server's work for the next piece and the driver's conversion of its
// values go on beside the caller's work instead of after it. (A watched
// result read whole has its blocks fetched ahead the same way, for the
// driver's conversion alone.)
//
// Outside a transaction the driver keeps one open around each cursor until
// the cursor is closed, and whatever else runs on the connection meanwhile
// runs inside it. The library therefore closes a cursor of its own making
// as soon as its last row was read, and before anything else runs on the
// connection it reads the rest of every such cursor still open into the
// statement and closes it (see OdbcStatement::readRestAndClose).
//
// MariaDB Connector/ODBC (3.1.15) reads every result whole while the query
// runs, whatever it is asked: its NO_CACHE option (OPTION=1048576) with a
// forward-only cursor, run directly or prepared, a row or a thousand a
// fetch, still took the whole of a million rows in the execute. So
// MariaDB's results are read whole.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace zavazaz {

class BoundedReads {
 public:
  // The rows a piece holds where the library turns the mode on: a block of
  // rows (OdbcRowBlock::kMaxRows), so that the fetch of a block ahead of
  // need is the server's work for the next piece.
  static constexpr SQLULEN kWatchedPieceRows = 1000;

  // The size of a result, as the planner expects it, from which a watched
  // query is read in pieces by default; where its plan is parallel (which a
  // cursor would give up), the larger one.
  static constexpr std::uint64_t kLargeResultBytes = std::uint64_t{4} << 20;
  static constexpr std::uint64_t kLargeParallelResultBytes = std::uint64_t{32} << 20;

  // What a connection string asks for watched queries.
  enum class Request {
    kByEstimate,  // no SearchInPieces: in pieces where the result is large
    kAlways,      // SearchInPieces=1
    kNever,       // SearchInPieces of any other value
  };

  // Whole results.
  BoundedReads() = default;
  // Takes the attribute SearchInPieces (in any case) out of
  // CONNECTION_STRING, storing what remains, for the driver, in *forDriver;
  // returns what it asks for.
  static Request takeRequest(std::string_view connectionString, std::string* forDriver);
  // How the driver of the connection DBC reads its results; REQUEST: as
  // takeRequest() told. Where the library turns the driver's mode on for
  // watched queries, sets its rows a piece.
  static BoundedReads forConnection(SQLHDBC dbc, Request request);

  // How many rows the driver reads from the server at a time for every
  // query; 0 when it reads each whole result while the query runs (a fetch
  // then never waits on the server).
  SQLULEN pieceRows() const { return pieceRows_; }
  // Whether the library can have a watched query read in pieces.
  bool piecesOnRequest() const { return onRequest_; }
  // Whether it then asks the planner first (planIsLarge).
  bool byEstimate() const { return byEstimate_; }

  // Whether the planner can be asked about the query SQL: a Select (the
  // planner is asked with "Explain " and the query's text, which runs
  // nothing; other statements are left alone, so that no failed question
  // ever ends a transaction).
  static bool canBeExplained(std::string_view sql);
  // Whether the first line of a plan ("Seq Scan on t  (cost=0.00..52.00
  // rows=500603 width=148)") expects at least kLargeResultBytes, or with
  // PARALLEL (see showsParallelWorkers) kLargeParallelResultBytes. False for
  // a line without both figures.
  static bool planIsLarge(std::string_view firstLine, bool parallel);
  // Whether a line of a plan shows workers planned ("  Workers Planned: 2"
  // under a Gather): the plan is parallel.
  static bool showsParallelWorkers(std::string_view planLine);

  // While one lives, the queries that the connection runs are read in
  // pieces of kWatchedPieceRows rows. REQUIRES: piecesOnRequest().
  class [[nodiscard]] InPieces {
   public:
    explicit InPieces(SQLHDBC dbc);
    // Turns the mode off again, unless the connection was given up on
    // while the query ran (a driver call then still holds it).
    ~InPieces();
    InPieces(const InPieces&) = delete;
    InPieces& operator=(const InPieces&) = delete;

    // Whether the mode is on for the query.
    bool on() const { return on_; }
    // Leaves the mode as it is: the connection is lost.
    void abandon() { dbc_ = nullptr; }

   private:
    SQLHDBC dbc_;
    bool on_;
  };

 private:
  SQLULEN pieceRows_ = 0;
  bool onRequest_ = false;
  bool byEstimate_ = false;
};

}  // namespace zavazaz
