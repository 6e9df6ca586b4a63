// Against SANE's own `test` backend, enabled in a SANE configuration of the test's own: the
// system's /etc/sane.d is not read.
#include "alignment_measure/measurement_refusal.h"
#include "scanning/sane_scanner.h"
#include "sheet_detection/calibration_sheet_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Each test gets its own folder of SANE settings, in place before the test's body opens a session
// and removed after that session has ended, since the session is a local of the body.
struct TTestBackend : testing::Test {
    std::filesystem::path Config =
        std::filesystem::temp_directory_path() /
        ("notary-sane-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         std::to_string(std::rand()));

    TTestBackend() {
        // The folder has to exist first: an ofstream creates a file, not the folder around it.
        std::filesystem::create_directories(Config);
        std::ofstream(Config / "dll.conf") << "test\n";
        // One device makes the list exactly test:0 and leaves test:7 a name with no scanner behind
        // it.
        std::ofstream(Config / "test.conf") << "number_of_devices 1\n";
        setenv("SANE_CONFIG_DIR", Config.c_str(), 1);
    }
    ~TTestBackend() override {
        unsetenv("SANE_CONFIG_DIR");
        std::filesystem::remove_all(Config);
    }
};

TEST_F(TTestBackend, ListsTheScannerScansInGreyAt300DpiAndTheBlankPageIsRefused) {
    const TSaneSession session;
    const std::vector<std::string> scanners = session.Scanners();
    // Fatal, because front() on an empty list below would be undefined.
    ASSERT_EQ(scanners, std::vector<std::string>{"test:0"});
    const TGreyPicture scan = session.Scan(scanners.front());
    EXPECT_DOUBLE_EQ(scan.DotsPerInch, 300);
    EXPECT_GT(scan.Width, 100);
    EXPECT_GT(scan.Height, 100);
    EXPECT_EQ(scan.Pixels.size(),
              static_cast<std::size_t>(scan.Width) * static_cast<std::size_t>(scan.Height));
    // The backend's picture is solid black: no sheet in it.
    EXPECT_EQ(*std::max_element(scan.Pixels.begin(), scan.Pixels.end()), 0);
    try {
        MeasureCalibrationSheet(scan);
        // Returning at all is the failure: the scan has no light in it to measure by.
        ADD_FAILURE() << "a black scan was measured";
    } catch (const TMeasurementRefused& e) {
        EXPECT_EQ(e.Reason, TRefusalReason::TooDark);
    }
}

TEST_F(TTestBackend, AScannerThatIsNotThereIsGone) {
    const TSaneSession session;
    // An exception of another type passes this handler by and fails the test in GoogleTest itself.
    try {
        session.Scan("test:7");
        ADD_FAILURE() << "scanned from a scanner that is not there";
    } catch (const TScanError& e) {
        EXPECT_EQ(e.Kind, TScanError::TKind::Gone);
        EXPECT_EQ(e.Scanner, "test:7");
    }
}

} // namespace
