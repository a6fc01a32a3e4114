#pragma once
// The key that answers the DIEDER screen's orthogonalisation dialog when the axes it finds for the list need
// it ("" when they are perpendicular already, so the dialog does not come).
#include <gtest/gtest.h>

#include <string>

#include "data/notations.h"
#include "dihedron/dieder.h"
#include "geometry/orthogonalise.h"

inline std::string orthogonalisationKey(const FaultDataList& list) {
    CountingGrid grid;
    EXPECT_EQ(readCountingGrid(grid), 0);
    DiederResult r;
    runPasses(list, DiederOptions{}, grid, r);
    extractAxes(grid, r);
    std::string texts[4];
    for (int k = 1; k <= 3; ++k)
        texts[k] = axisText(r.mean[k].plunge, r.mean[k].azimuth);
    return axisTextsPerpendicular(texts) ? "" : "{Enter}";
}
