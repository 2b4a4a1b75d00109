// The fleet window's carts and a cart's archived log, read from a real store off the test's
// thread: the filters, the order, the failures shown with the store's place, the CSV export.
#include "pages/fleet_window_model.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/clock.h"
#include "pages/fleet_log_model.h"
#include "support/fleet_carts.h"
#include "support/local_zone.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"
#include "support/window_queue.h"

namespace {

using molvane::FleetColumn;
using molvane::FleetEventKind;
using molvane::FleetFilter;
using testing_support::kFleetNow;

class FleetWindowModelTest : public testing::Test {
 protected:
  void SetUp() override {
    molvane::SetClockForTest([] { return kFleetNow; });
    testing_support::FillFleet(dir.File("fleet.db"));
  }
  void TearDown() override { molvane::SetClockForTest({}); }

  // The serial numbers shown once the read has come back.
  std::vector<std::string> Serials(molvane::FleetWindowModel& model) {
    EXPECT_TRUE(window.RunUntil([&] { return !model.Reading(); }));
    std::vector<std::string> serials;
    for (const auto& row : model.Shown()) serials.push_back(row.serialNumber);
    return serials;
  }
  void Read(molvane::FleetLogModel& log) {
    log.Open();
    ASSERT_TRUE(window.RunUntil([&] { return !log.Busy(); }));
  }

  testing_support::LocalZone zone{"UTC0"};
  testing_support::TempDir dir;
  testing_support::WindowQueue window;
};

TEST_F(FleetWindowModelTest, FiltersPickTheCartsWhereEveryOneGivenHolds) {
  struct Case {
    FleetFilter filter;
    std::vector<std::string> serials;
  };
  const Case cases[] = {
      {{}, {"MV-1", "MV-10", "MV-2"}},
      {{"ward", {}, {}, {}}, {"MV-1"}},
      {{"5.21", {}, {}, {}}, {"MV-2"}},  // a firmware version
      {{"mv-1", {}, {}, {}}, {"MV-1", "MV-10"}},
      {{{}, "5.21", {}, {}}, {"MV-1", "MV-10"}},
      {{{}, "5.2", {}, {}}, {"MV-1", "MV-10", "MV-2"}},  // versions are whole, not prefixes
      {{{}, {}, 30, {}}, {"MV-1"}},
      {{{}, {}, 10, {}}, {"MV-1", "MV-2"}},
      {{{}, {}, 100, {}}, {}},  // older than, not as old as
      {{{}, {}, {}, 30}, {"MV-2"}},
      {{{}, {}, {}, 1}, {"MV-1", "MV-2"}},
      {{"mv", "5.21", {}, 1}, {"MV-1"}},
  };
  molvane::FleetWindowModel model(testing_support::EmbeddedFleet(dir.File("fleet.db")),
                                  window.Dispatch());
  model.Refresh();
  for (const Case& c : cases) {
    model.SetFilter(c.filter);
    EXPECT_EQ(Serials(model), c.serials)
        << "text '" << c.filter.text << "', firmware not '" << c.filter.firmwareNot << "'";
  }
  model.SetFilter({"mv", {}, {}, 30});
  EXPECT_EQ(model.Status(), "1 of 3 carts in the fleet record at " + dir.File("fleet.db"));
}

TEST_F(FleetWindowModelTest, ColumnsSortByTheirValuesWithWhatNeverHappenedFirst) {
  struct Case {
    FleetColumn column;
    bool ascending;
    std::vector<std::string> serials;
  };
  const Case cases[] = {
      {FleetColumn::SerialNumber, false, {"MV-2", "MV-10", "MV-1"}},
      {FleetColumn::Name, true, {"MV-10", "MV-2", "MV-1"}},
      {FleetColumn::LastSeen, true, {"MV-2", "MV-1", "MV-10"}},
      {FleetColumn::Pins, false, {"MV-1", "MV-2", "MV-10"}},
      {FleetColumn::OldestPin, true, {"MV-10", "MV-2", "MV-1"}},
      {FleetColumn::LastBackup, false, {"MV-1", "MV-10", "MV-2"}},
      {FleetColumn::ArchivedEvents, true, {"MV-10", "MV-2", "MV-1"}},
  };
  molvane::FleetWindowModel model(testing_support::EmbeddedFleet(dir.File("fleet.db")),
                                  window.Dispatch());
  model.Refresh();
  for (const Case& c : cases) {
    model.SortBy(c.column, c.ascending);
    EXPECT_EQ(Serials(model), c.serials) << molvane::FleetColumnTitle(c.column);
  }
  const auto& first = model.Shown().back();  // MV-1, the most events
  std::vector<std::string> cells;
  for (int column = 0; column < molvane::kFleetColumnCount; ++column)
    cells.push_back(molvane::FleetCellText(first, static_cast<FleetColumn>(column)));
  EXPECT_EQ(cells,
            (std::vector<std::string>{"MV-1", "Ward 3", "5.20 / 2.1 / 1.4", "2024-12-06 00:00", "2",
                                      "100", "2024-12-03 00:00", "6"}));
}

TEST_F(FleetWindowModelTest, AStoreThatCannotBeReadIsAFailureNamingItsPlace) {
  testing_support::WriteFile(dir.File("notes.db"), "not a database, just notes\n");
  molvane::FleetLocation off, refused, missing, notDatabase, away;
  refused.kind = molvane::FleetLocation::Kind::Server;
  refused.refusal = "The fleet store mysql://x is no PostgreSQL URI.";
  missing = testing_support::EmbeddedFleet(dir.File("none.db"));
  notDatabase = testing_support::EmbeddedFleet(dir.File("notes.db"));
  away.kind = molvane::FleetLocation::Kind::Server;
  away.file = dir.File("outbox.db");
  away.serverUri = "postgresql://tech:s3cret@127.0.0.1:1/fleet";
#if MOLVANE_FLEET_SERVER
  const std::string awayFailure =
      "The fleet server postgresql://tech:***@127.0.0.1:1/fleet could not be reached: ";
#else
  const std::string awayFailure =
      "The fleet server postgresql://tech:***@127.0.0.1:1/fleet cannot be used: this build of "
      "Molvane keeps the fleet record in its own file only, not on a PostgreSQL server.";
#endif
  const std::pair<molvane::FleetLocation, std::string> cases[] = {
      {off,
       "The fleet store is turned off: Molvane.cfg's <FLEET> [STORE] or MOLVANE_FLEET says "
       "\"off\"."},
      {refused, "The fleet store mysql://x is no PostgreSQL URI."},
      {missing, "There is no fleet store at " + dir.File("none.db") +
                    " yet: no cart has been recorded on this PC."},
      {notDatabase, "The fleet store " + dir.File("notes.db") +
                        " is not an SQLite database; it was left as it is."},
      {away, awayFailure},
  };
  for (const auto& [location, failure] : cases) {
    molvane::FleetWindowModel model(location, window.Dispatch());
    model.Refresh();
    EXPECT_EQ(Serials(model), std::vector<std::string>{});
    EXPECT_TRUE(model.Failed());
    EXPECT_EQ(model.Status().substr(0, failure.size()), failure);
    EXPECT_EQ(model.Status().find("s3cret"), std::string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("none.db"))) << "looking made no store";
  EXPECT_EQ(testing_support::ReadFile(dir.File("notes.db")), "not a database, just notes\n");
}

TEST_F(FleetWindowModelTest, ALogIsPickedByDatesHolderAndKind) {
  struct Case {
    const char* since;
    const char* until;
    const char* holder;
    FleetEventKind kind;
    std::vector<std::string> events;  // time, event word and holder
  };
  const Case cases[] = {
      {"",
       "",
       "",
       FleetEventKind::All,
       {"2024-05-14 10:00:00 access Ann Smith", "2024-05-15 08:00:00 access Smith, \"Bob\"",
        "2024-05-15 08:00:05 powerup ", "2024-05-16 00:00:00 factory reset ",
        "2024-05-16 12:00:00 invalid event ", "2024-05-17 00:00:00 access Ann Smith"}},
      {"2024-05-15",
       "2024-05-16",
       "",
       FleetEventKind::All,
       {"2024-05-15 08:00:00 access Smith, \"Bob\"", "2024-05-15 08:00:05 powerup ",
        "2024-05-16 00:00:00 factory reset ", "2024-05-16 12:00:00 invalid event "}},
      {"",
       "",
       "ann SMITH",
       FleetEventKind::All,
       {"2024-05-14 10:00:00 access Ann Smith", "2024-05-17 00:00:00 access Ann Smith"}},
      {"2024-05-15 08:00",
       "",
       "",
       FleetEventKind::Access,
       {"2024-05-15 08:00:00 access Smith, \"Bob\"", "2024-05-17 00:00:00 access Ann Smith"}},
      {"", "", "", FleetEventKind::PowerUp, {"2024-05-15 08:00:05 powerup "}},
      {"", "", "", FleetEventKind::FactoryReset, {"2024-05-16 00:00:00 factory reset "}},
      {"", "", "", FleetEventKind::Other, {"2024-05-16 12:00:00 invalid event "}},
  };
  testing_support::RecordingUi ui;
  molvane::FleetLogModel log(testing_support::EmbeddedFleet(dir.File("fleet.db")),
                             window.Dispatch(), ui, "MV-1");
  for (const Case& c : cases) {
    log.since = c.since;
    log.until = c.until;
    log.holder = c.holder;
    log.kind = c.kind;
    Read(log);
    std::vector<std::string> events;
    for (const auto& row : log.Events()) {
      events.push_back(molvane::CartClockText(row.cartTime) + " " + molvane::FleetEventWord(row) +
                       " " + row.holder);
    }
    EXPECT_EQ(events, c.events) << c.since << " " << c.until << " " << c.holder;
  }
  EXPECT_EQ(log.CartName(), "Ward 3");
  log.since = "2024-13-01";
  Read(log);
  EXPECT_TRUE(log.Events().empty());
  EXPECT_EQ(log.Status(),
            "'2024-13-01' is no date: give YYYY-MM-DD, YYYY-MM-DD hh:mm or YYYY-MM-DDThh:mm:ss.");
}

TEST_F(FleetWindowModelTest, AnExportIsACsvFileOfWhatTheFilterPicks) {
  testing_support::RecordingUi ui;
  molvane::FleetLogModel log(testing_support::EmbeddedFleet(dir.File("fleet.db")),
                             window.Dispatch(), ui, "MV-1");
  log.kind = FleetEventKind::Access;
  ui.fileNames = {dir.File("mv1.csv")};
  log.Export();
  ASSERT_TRUE(window.RunUntil([&] { return !log.Busy(); }));
  EXPECT_EQ(testing_support::ReadFile(dir.File("mv1.csv")),
            "Serial Number,Name,Time,Event,PIN,Holder\r\n"
            "MV-1,Ward 3,2024-05-14 10:00:00,access,1234,Ann Smith\r\n"
            "MV-1,Ward 3,2024-05-15 08:00:00,access,4321,\"Smith, \"\"Bob\"\"\"\r\n"
            "MV-1,Ward 3,2024-05-17 00:00:00,access,1234,Ann Smith\r\n");
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"3 archived event(s) written to " +
                                                 dir.File("mv1.csv") + "."});
  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_EQ(ui.fileDialogs[0].initialName, "MV-1.csv");

  // A file that cannot be written is a failure, in an error box.
  ui.fileNames = {dir.File("no-such-folder/mv1.csv")};
  log.Export();
  ASSERT_TRUE(window.RunUntil([&] { return !log.Busy(); }));
  EXPECT_EQ(ui.Errors(), std::vector<std::string>{"The archived log could not be written to " +
                                                  dir.File("no-such-folder/mv1.csv") + "."});
}

TEST(FleetCsv, FieldsAreQuotedOnlyWhereTheirTextNeedsItAndFormulasStayText) {
  const std::pair<std::string, std::string> cases[] = {
      {"Ann Smith", "Ann Smith"},
      {"", ""},
      {"Smith, Bob", "\"Smith, Bob\""},
      {"5\" drawer", "\"5\"\" drawer\""},
      {"two\nlines", "\"two\nlines\""},
      {" padded", "\" padded\""},
      {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"-1+2", "'-1+2"},
      {"+44 20", "'+44 20"},
  };
  for (const auto& [text, field] : cases) EXPECT_EQ(molvane::CsvField(text), field) << text;
}

}  // namespace
