// The bundled sample files: they load as data files, save back unchanged, and their faults fit the tensor
// their header names (recomputed here in double precision, independent of the program's geometry).
#include <cmath>
#include <cstdio>

#include "data/codes.h"
#include "data/datafile.h"
#include "data/datasets.h"
#include "support/fixtures.h"

namespace {

const double degree = 3.14159265358979 / 180;

struct V {
    double x, y, z;
};
V line(double plunge, double azimuth) {
    return {std::sin(azimuth * degree) * std::cos(plunge * degree),
            std::cos(azimuth * degree) * std::cos(plunge * degree), -std::sin(plunge * degree)};
}
double dot(V a, V b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V scaled(V a, double k) {
    return {a.x * k, a.y * k, a.z * k};
}
V minus(V a, V b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V unitOf(V a) {
    return scaled(a, 1 / std::sqrt(dot(a, a)));
}

// Shear part of the traction (compression positive, magnitudes 1, R, 0) on the plane of upward normal n.
// Worked by hand for S1 vertical and a plane 60/090: n = (.866, 0, .5), traction (0, 0, .5), shear (-.22, 0,
// .38), up the dip: the direction the program's slip vector of a normal fault takes.
V shear(V n, V s1, V s2, V s3, double R) {
    V t = {0, 0, 0};
    const V axes[3] = {s1, s2, s3};
    const double m[3] = {1, R, 0};
    for (int k = 0; k < 3; ++k) {
        double c = dot(n, axes[k]) * m[k];
        t = {t.x + c * axes[k].x, t.y + c * axes[k].y, t.z + c * axes[k].z};
    }
    return unitOf(minus(t, scaled(n, dot(t, n))));
}

struct Sample {
    std::string file;
    int lines;
    // Mean angle (degrees) between the slip lines of set 1 and the first tensor of the header: the noise of
    // the samples is 4-7 degrees; the auxiliary planes of focal mechanisms fit less well.
    double maxMeanMisfit;
};

TEST(Samples, LoadSaveUnchangedAndFitTheirTensor) {
    const Sample samples[] = {
        {"DIGNE.DAT", 79, 8}, {"CASTEL.DAT", 53, 8}, {"QUAKES.DAT", 48, 10}, {"REGION.DAT", 500, 8}};
    for (const auto& s : samples) {
        std::string path = std::string(KESTRA_SOURCE_DIR) + "/share/kestra/samples/" + s.file;
        DataFile f;
        ASSERT_EQ(readDataFile(path, f), 0) << s.file;
        EXPECT_EQ(f.dataLineCount(), s.lines) << s.file;
        std::string bytes = fileBytes(path);
        EXPECT_EQ(bytes.find('\n') > 0 && bytes[bytes.find('\n') - 1] == '\r', true) << s.file;

        DataFileHeader h;
        headerFromFile(f, h);
        DataPage p;
        pageFromFile(f, loadedLineCount(f), 0, p);
        EXPECT_EQ(dataFileBytes(f, s.file, h, p, loadedLineCount(f), 0), bytes) << s.file;

        // The generating tensor named in the header: "S1 pp/aaa S2 pp/aaa S3 pp/aaa R=.r".
        size_t at = h[13].find("S1 ");
        ASSERT_NE(at, std::string::npos) << s.file;
        int p1, a1, p2, a2, p3, a3;
        double R = 0;
        ASSERT_EQ(std::sscanf(h[13].c_str() + at, "S1 %2d/%3d S2 %2d/%3d S3 %2d/%3d R=%lf", &p1, &a1, &p2,
                              &a2, &p3, &a3, &R),
                  7)
            << s.file;
        V s1 = line(p1, a1), s2 = line(p2, a2), s3 = line(p3, a3);

        FaultDataList list;
        buildDataList(f, loadedLineCount(f), {false, true}, list);
        double sum = 0;
        int n = 0;
        for (int i = 1; i <= list.count(); ++i) {
            const FaultDatum& d = list[i];
            int code = std::abs(d.typeCode);
            if (code < 10 || code > 12) continue; // faults with a known sense
            // Upward normal: the opposite of the downward pole at plunge 90 - dip, azimuth dip direction +
            // 180.
            V pole = scaled(line(90 - d.planeDip, d.planeDipDirection + 180), -1);
            V slip = line(d.linePlunge, d.lineAzimuth); // downward along the line
            // A normal sense moves the line up in the shear convention, an inverse one down.
            if (d.typeCode > 0) slip = scaled(slip, -1);
            double c = dot(unitOf(slip), shear(pole, s1, s2, s3, R));
            sum += std::acos(std::max(-1.0, std::min(1.0, c))) / degree;
            ++n;
        }
        ASSERT_GT(n, 10) << s.file;
        EXPECT_LT(sum / n, s.maxMeanMisfit) << s.file;
    }
}

} // namespace
