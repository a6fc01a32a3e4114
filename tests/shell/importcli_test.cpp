// The command-line import and export: what is written, what is refused, and that a refusal writes nothing.
#include <gtest/gtest.h>

#include <sstream>

#include "data/datafile.h"
#include "shell/importcli.h"
#include "support/fixtures.h"

using ImportCli = InTempDir;

TEST_F(ImportCli, WritesANewDataFileAndNeverReplacesOneUnasked) {
    writeBytes("t.csv", "dip,dipdir,plunge,trend,sense\n60,90,60,90,N\n70,270,70,270,I\n");
    std::ostringstream out, err;
    ImportCommand c{"t.csv", "SITE.DAT", "Quarry", false, false, false};
    ASSERT_EQ(runImport(c, out, err), 0) << err.str();
    DataFile f;
    ASSERT_EQ(readDataFile("SITE.DAT", f), 0);
    EXPECT_EQ(f.dataLineCount(), 2);
    EXPECT_EQ(f.lines[0], "Geological fracture Datafile : SITE.DAT");

    // This table has one row where the first had two, so the line count tells which one SITE.DAT
    // holds: 2 while the refusal stands, 1 once force has replaced it.
    writeBytes("t.csv", "dip,dipdir\n10,20\n");
    std::string before = fileBytes("SITE.DAT");
    EXPECT_EQ(runImport(c, out, err), 2);
    EXPECT_NE(err.str().find("--force"), std::string::npos);
    EXPECT_EQ(fileBytes("SITE.DAT"), before);
    c.force = true;
    EXPECT_EQ(runImport(c, out, err), 0);
    ASSERT_EQ(readDataFile("SITE.DAT", f), 0);
    EXPECT_EQ(f.dataLineCount(), 1);
    EXPECT_FALSE(std::filesystem::exists("SITE.TMP"));
}

TEST_F(ImportCli, BadRowsWriteNothingUnlessSkipped) {
    writeBytes("t.csv", "dip,dipdir\n40,10\n95,10\n40,400\n");
    std::ostringstream out, err;
    ImportCommand c{"t.csv", "SITE.DAT", "", false, false, false};
    EXPECT_EQ(runImport(c, out, err), 2);
    EXPECT_NE(err.str().find("t.csv: line 3, column dip: dip 95 is outside 0-90"), std::string::npos)
        << err.str();
    // Checking the second bad row too shows that the import goes on past the first error.
    EXPECT_NE(err.str().find("t.csv: line 4, column dipdir:"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("SITE.DAT"));
    c.skipBad = true;
    std::ostringstream err2;
    EXPECT_EQ(runImport(c, out, err2), 0);
    EXPECT_NE(err2.str().find("line 3"), std::string::npos); // still reported
    DataFile f;
    ASSERT_EQ(readDataFile("SITE.DAT", f), 0);
    EXPECT_EQ(f.dataLineCount(), 1);
}

TEST_F(ImportCli, ExportWritesTheTableAndRefusesWhatIsNotADataFile) {
    // The comma inside the quoted remark must not split the field, and the export has to quote it
    // again.
    writeBytes("t.csv", "dip,dipdir,plunge,trend,sense,remark\n60,90,60,90,N,\"a, b\"\n");
    std::ostringstream out, err;
    ASSERT_EQ(runImport({"t.csv", "SITE.DAT", "", false, false, false}, out, err), 0);
    ASSERT_EQ(runExportCsv("SITE.DAT", "back.csv", false, out, err), 0) << err.str();
    // Sense N comes back as NX, and the columns the table lacked come out filled: type 1,
    // certainty C, weight 1, index 1.
    EXPECT_EQ(fileBytes("back.csv"),
              "dip,dip_direction,plunge,azimuth,sense,type,certainty,weight,index,remark\r\n"
              "60,90,60,90,NX,1,C,1,1,\"a, b\"\r\n");
    EXPECT_EQ(runExportCsv("t.csv", "other.csv", false, out, err), 2);
    EXPECT_NE(err.str().find("not a data file"), std::string::npos);
    EXPECT_EQ(runExportCsv("SITE.DAT", "back.csv", false, out, err), 2); // exists
    EXPECT_EQ(runExportCsv("missing.DAT", "x.csv", false, out, err), 2);
}
