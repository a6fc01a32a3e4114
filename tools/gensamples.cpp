// Writes the bundled sample data files: outcrops whose fault slip lines are the resolved shear directions of
// a known reduced stress tensor plus a few degrees of noise (fixed seed), so that the inversion methods can
// be checked to recover the tensor named in each file's header. Usage: gensamples <output folder>.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "data/datacolumns.h"
#include "data/datafile.h"
#include "geometry/common.h"
#include "geometry/stress.h"
#include "geometry/vectors.h"
#include "platform/cp437.h"

namespace {

const double degree = 3.14159265358979 / 180;

// Normal deviates from the standard engine by Box-Muller, so the files come out the same with every library.
struct Noise {
    std::mt19937 engine;
    explicit Noise(uint32_t seed) : engine(seed) {}
    double uniform() { return (engine() + 0.5) / 4294967296.0; }
    double gauss() {
        return std::sqrt(-2 * std::log(uniform())) * std::cos(2 * 3.14159265358979 * uniform());
    }
    int pick(int n) { return static_cast<int>(uniform() * n) % n; }
};

DirectionCosines unit(double x, double y, double z) {
    double l = std::sqrt(x * x + y * y + z * z);
    DirectionCosines v;
    v.x = static_cast<float>(x / l);
    v.y = static_cast<float>(y / l);
    v.z = static_cast<float>(z / l);
    return v;
}
double dot(const DirectionCosines& a, const DirectionCosines& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
DirectionCosines cross(const DirectionCosines& a, const DirectionCosines& b) {
    return unit(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
DirectionCosines lineVector(double plunge, double azimuth) {
    return unit(std::sin(azimuth * degree) * std::cos(plunge * degree),
                std::cos(azimuth * degree) * std::cos(plunge * degree), -std::sin(plunge * degree));
}
// Plunge and azimuth of the line of v (lower hemisphere), whole degrees, azimuth 0-359.
void lineOf(DirectionCosines v, int& plunge, int& azimuth) {
    if (v.z > 0) v = unit(-v.x, -v.y, -v.z);
    plunge = static_cast<int>(std::lround(std::asin(std::min(1.0f, -v.z)) / degree));
    azimuth = static_cast<int>(std::lround(std::atan2(v.x, v.y) / degree));
    azimuth = ((azimuth % 360) + 360) % 360;
}
// Upward unit normal of the plane dip / dip direction.
DirectionCosines upwardNormal(double dip, double dipDirection) {
    return unit(std::sin(dipDirection * degree) * std::sin(dip * degree),
                std::cos(dipDirection * degree) * std::sin(dip * degree), std::cos(dip * degree));
}

struct Tensor {
    DirectionCosines s1, s2, s3;
    float R;
    int p1, a1, p2, a2, p3, a3;
};

// S1 from its orientation, S3 perpendicular to it nearest the line s3Plunge / s3Azimuth, S2 = S3 x S1.
Tensor makeTensor(double plunge1, double azimuth1, double s3Plunge, double s3Azimuth, float R) {
    Tensor t;
    t.s1 = lineVector(plunge1, azimuth1);
    DirectionCosines h = lineVector(s3Plunge, s3Azimuth);
    double k = dot(h, t.s1);
    t.s3 = unit(h.x - k * t.s1.x, h.y - k * t.s1.y, h.z - k * t.s1.z);
    t.s2 = cross(t.s3, t.s1);
    t.R = R;
    lineOf(t.s1, t.p1, t.a1);
    lineOf(t.s2, t.p2, t.a2);
    lineOf(t.s3, t.p3, t.a3);
    return t;
}

std::string two(int v) {
    return zeroPad(std::to_string(v), 2);
}
std::string three(int v) {
    return zeroPad(std::to_string(v), 3);
}
std::string orientation(int a, int b) {
    return two(a) + "/" + three(b);
}

std::string tensorText(const Tensor& t) {
    return "S1 " + orientation(t.p1, t.a1) + " S2 " + orientation(t.p2, t.a2) + " S3 " +
           orientation(t.p3, t.a3) + " R=" + numberText(t.R);
}

// The resolved shear direction on the plane as the methods compute it, on the downward pole (the plane's
// normal of verticalPerpendicular): up the dip for a normal fault.
DirectionCosines shearOn(const Tensor& t, const DirectionCosines& upward, float& ratio) {
    DirectionCosines normal = unit(-upward.x, -upward.y, -upward.z);
    DirectionCosines dir;
    float shear = 0, normalStress = 0;
    float s1 = 100, s3 = 0, s2 = s3 + t.R * (s1 - s3);
    stressOnPlane(normal, t.s1, t.s2, t.s3, s1, s2, s3, dir, shear, normalStress);
    ratio = shear / (s1 - s3);
    return dir;
}

// A data line's fields; the set is both its input and current index.
using Record = DataLineFields;

std::string dataLine(int number, Record r, bool showType) {
    if (!showType) r.type = ' ';
    return composeDataLine(number, r);
}

const char certainties[] = {'C', 'C', 'C', 'P', 'P', 'S', 'X'};

// A fault whose slip line is the shear direction of t on a random plane turned by noise degrees (one sigma).
Record fault(const Tensor& t, Noise& rnd, double noise, char set, double minRatio = 0.35) {
    for (;;) {
        // Most planes near the two conjugate orientations (normal 60 degrees from S1 in the S1-S3 plane, as
        // faults form), the others in any direction; then the pole's line gives dip and dip direction.
        DirectionCosines pole;
        if (rnd.uniform() < 0.75) {
            double theta = (60 + 8 * rnd.gauss()) * degree;
            double phi = (rnd.uniform() < 0.5 ? 0 : 180) * degree + 20 * rnd.gauss() * degree;
            pole = unit(std::cos(theta) * t.s1.x +
                            std::sin(theta) * (std::cos(phi) * t.s3.x + std::sin(phi) * t.s2.x),
                        std::cos(theta) * t.s1.y +
                            std::sin(theta) * (std::cos(phi) * t.s3.y + std::sin(phi) * t.s2.y),
                        std::cos(theta) * t.s1.z +
                            std::sin(theta) * (std::cos(phi) * t.s3.z + std::sin(phi) * t.s2.z));
        } else {
            pole = unit(rnd.gauss(), rnd.gauss(), rnd.gauss());
        }
        int polePlunge, poleAzimuth;
        lineOf(pole, polePlunge, poleAzimuth);
        int dip = 90 - polePlunge;
        int dipDirection = (poleAzimuth + 180) % 360;
        if (dip < 15 || dip > 88) continue; // the pole and the dip line stay defined
        DirectionCosines n = upwardNormal(dip, dipDirection);
        float ratio = 0;
        DirectionCosines v = shearOn(t, n, ratio);
        if (ratio < minRatio) continue;
        double e = rnd.gauss() * noise * degree;
        DirectionCosines nv = cross(n, v);
        DirectionCosines slip =
            unit(v.x * std::cos(e) + nv.x * std::sin(e), v.y * std::cos(e) + nv.y * std::sin(e),
                 v.z * std::cos(e) + nv.z * std::sin(e));
        int plunge, azimuth;
        lineOf(slip, plunge, azimuth);
        if (plunge < 1) continue; // a horizontal line carries no dip-slip letter
        // Pitch of the line on the plane, for the choice between a dip-slip and an oblique code.
        DirectionCosines dipLine = lineVector(dip, dipDirection);
        double pitch = std::acos(std::min(1.0, std::fabs(dot(slip, dipLine)))) / degree;
        pitch = 90 - pitch;
        std::string code =
            senseFromSlipVector(static_cast<float>(dip), static_cast<float>(dipDirection), slip);
        if (code.size() != 2 || (code[0] != 'N' && code[0] != 'I')) continue;
        if (pitch > 70) code[1] = 'X';
        Record r;
        r.plane = orientation(dip, dipDirection);
        r.line = orientation(plunge, azimuth);
        r.code = code;
        r.sense = pitch > 45 ? code[0] : code[1];
        r.certainty = certainties[rnd.pick(7)];
        r.weight = static_cast<char>('1' + rnd.pick(3));
        r.index = set;
        return r;
    }
}

// A plane whose pole is near the line v (within a few degrees).
std::string planeWithPole(const DirectionCosines& pole, Noise& rnd, double spread) {
    DirectionCosines p = pole;
    if (p.z > 0) p = unit(-p.x, -p.y, -p.z);
    DirectionCosines q = unit(p.x + rnd.gauss() * spread * degree, p.y + rnd.gauss() * spread * degree,
                              p.z + rnd.gauss() * spread * degree);
    int plunge, azimuth;
    lineOf(q, plunge, azimuth);
    int dip = std::max(1, std::min(89, 90 - plunge));
    return orientation(dip, (azimuth + 180) % 360);
}

std::string lineNear(const DirectionCosines& v, Noise& rnd, double spread) {
    DirectionCosines q = unit(v.x + rnd.gauss() * spread * degree, v.y + rnd.gauss() * spread * degree,
                              v.z + rnd.gauss() * spread * degree);
    int plunge, azimuth;
    lineOf(q, plunge, azimuth);
    return orientation(plunge, azimuth);
}

struct Outcrop;
void shearJoints(Outcrop& o, const Tensor& t, Noise& rnd, int n, char set);

struct Outcrop {
    std::string fileName, project, outcrop, area, geologist, fieldDate, encodingDate, declination, latitude,
        longitude, quality, stratigraphy, lithology, structure, age;
    std::vector<Record> records;
};

bool writeOutcrop(const std::string& folder, const Outcrop& o) {
    DataFileHeader h;
    h[1] = o.project;
    h[2] = o.outcrop;
    h[3] = o.area;
    h[4] = o.geologist;
    h[5] = o.fieldDate;
    h[6] = o.encodingDate;
    h[7] = o.declination;
    h[8] = o.latitude;
    h[9] = o.longitude;
    h[10] = o.quality;
    h[11] = o.stratigraphy;
    h[12] = o.lithology;
    h[13] = o.structure;
    h[14] = o.age;
    h[15] = "Original data";
    h[16] = "11";
    std::string bytes;
    for (int n = 1; n <= headerLineCount; ++n)
        bytes += headerLine(n, h, o.fileName) + "\r\n";
    char previousType = 0;
    for (size_t i = 0; i < o.records.size(); ++i) {
        // Now and then the type is left blank under a line of the same type, as field notebooks do; it is
        // never left blank twice in a row, so reading the line above gives the type.
        bool showType = o.records[i].type != previousType || i % 10 != 1;
        previousType = o.records[i].type;
        bytes += dataLine(static_cast<int>(i + 1), o.records[i], showType) + "\r\n";
    }
    std::string path = folder + "/" + o.fileName;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// Shear joints on fault planes of the tensor: the kind (N, I, D, S) is the dominant sense of the resolved
// shear; every fifth is of the M kind.
void shearJoints(Outcrop& o, const Tensor& t, Noise& rnd, int n, char set) {
    for (int i = 0; i < n; ++i) {
        Record f = fault(t, rnd, 6, set);
        Record r;
        r.type = '4';
        r.plane = f.plane;
        r.code = i % 5 == 4 ? std::string("MJ") : std::string(1, f.sense) + "J";
        r.sense = 'X';
        r.certainty = 'S';
        r.index = set;
        r.remark = "shear joint";
        o.records.push_back(r);
    }
}

Outcrop baseOutcrop(const std::string& name) {
    Outcrop o;
    o.fileName = name;
    o.geologist = "Synthetic (gensamples)";
    o.fieldDate = "06-14-1991";
    o.encodingDate = "09-02-1991";
    o.quality = "good";
    return o;
}

// Every noise and shear threshold below is part of what the files promise: change one and the files change.
Outcrop normalFaults() {
    Noise rnd(1991);
    Tensor a = makeTensor(82, 100, 0, 15, 0.4f);
    Tensor b = makeTensor(5, 130, 0, 40, 0.5f);
    Outcrop o = baseOutcrop("DIGNE.DAT");
    o.project = "SYN";
    o.outcrop = "DG01";
    o.area = "Digne thrust front, quarry road";
    o.declination = "2E";
    o.latitude = "N 44.09";
    o.longitude = "E 6.24";
    o.stratigraphy = "Lias";
    o.lithology = "marly limestone";
    o.structure = "set 1 " + tensorText(a) + "; set 2 " + tensorText(b);
    o.age = "Oligocene extension, later strike-slip";
    for (int i = 0; i < 36; ++i) {
        Record r = fault(a, rnd, 5, '1');
        r.remark = cp437("calcite fibres, noise 5°");
        o.records.push_back(r);
    }
    for (int i = 0; i < 8; ++i) { // tension joints: poles near S3
        Record r;
        r.type = '4';
        r.plane = planeWithPole(a.s3, rnd, 6);
        r.code = "TJ";
        r.sense = 'X';
        r.certainty = 'X';
        r.weight = '1';
        r.index = '1';
        r.remark = "open joint, pole ~ S3";
        o.records.push_back(r);
    }
    for (int i = 0; i < 22; ++i) {
        Record r = fault(b, rnd, 7, '2');
        r.remark = cp437("striae on older plane ±7°");
        o.records.push_back(r);
    }
    shearJoints(o, a, rnd, 4, '1');
    shearJoints(o, b, rnd, 6, '2');
    for (int i = 0; i < 3; ++i) { // faults whose sense was not seen
        Record r = fault(a, rnd, 5, '1');
        r.code = "XX";
        r.sense = 'X';
        r.certainty = 'X';
        r.remark = "sense not seen";
        o.records.push_back(r);
    }
    return o;
}

Outcrop reverseFaults() {
    Noise rnd(1992);
    Tensor t = makeTensor(4, 160, 85, 340, 0.3f);
    Outcrop o = baseOutcrop("CASTEL.DAT");
    o.project = "SYN";
    o.outcrop = "CA07";
    o.area = "Castellane arc, river cut";
    o.declination = "2E";
    o.latitude = "N 43.85";
    o.longitude = "E 6.51";
    o.stratigraphy = "Upper Cretaceous";
    o.lithology = "limestone with marl beds";
    o.structure = tensorText(t) + " (compression)";
    o.age = "Miocene";
    for (int i = 0; i < 30; ++i) {
        Record r = fault(t, rnd, 6, '1');
        r.remark = cp437("slickensides, noise 6°");
        o.records.push_back(r);
    }
    for (int i = 0; i < 6; ++i) { // stylolites: peaks along S1
        Record r;
        r.type = '5';
        r.plane = planeWithPole(t.s1, rnd, 5);
        r.line = lineNear(t.s1, rnd, 5);
        r.code = "SA";
        r.certainty = 'C';
        r.weight = '2';
        r.index = '1';
        r.remark = "stylolite peaks ~ S1";
        o.records.push_back(r);
    }
    for (int i = 0; i < 4; ++i) { // compression joints: poles near S1
        Record r;
        r.type = '4';
        r.plane = planeWithPole(t.s1, rnd, 6);
        r.code = "CJ";
        r.certainty = 'P';
        r.index = '1';
        r.remark = "closed fracture";
        o.records.push_back(r);
    }
    shearJoints(o, t, rnd, 8, '1');
    for (int i = 0; i < 3; ++i) { // joints of unknown kind
        Record r;
        r.type = '4';
        r.plane = orientation(60 + rnd.pick(30), rnd.pick(360));
        r.code = "XJ";
        r.certainty = 'X';
        r.index = '0';
        r.remark = "joint, kind unknown";
        o.records.push_back(r);
    }
    { // axis data: a fold axis near S2, a lineation of unknown kind; no plane measured
        Record r;
        r.type = '7';
        r.line = lineNear(t.s2, rnd, 4);
        r.code = "FA";
        r.index = '0';
        r.remark = "fold axis";
        o.records.push_back(r);
        r.line = lineNear(t.s2, rnd, 10);
        r.code = "XA";
        r.remark = "intersection lineation";
        o.records.push_back(r);
    }
    return o;
}

Outcrop focalPlanes() {
    Noise rnd(1993);
    Tensor t = makeTensor(10, 20, 0, 110, 0.5f);
    Outcrop o = baseOutcrop("QUAKES.DAT");
    o.project = "SYN";
    o.outcrop = "FM01";
    o.area = "Synthetic earthquake cluster";
    o.declination = "0E";
    o.latitude = "N 45.10";
    o.longitude = "E 7.02";
    o.stratigraphy = "basement";
    o.lithology = "crystalline";
    o.structure = tensorText(t) + " (both nodal planes)";
    o.age = "present day";
    for (int i = 0; i < 24; ++i) {
        // The slip plane and its auxiliary plane: the normal of one is the slip of the other.
        Record r = fault(t, rnd, 4, '1', 0.4);
        r.type = '6';
        r.certainty = 'P';
        r.weight = '2';
        r.remark = "event " + std::to_string(i + 1) + " plane A";
        float d, dd, p, az;
        readCompiledField(r.plane, d, dd);
        readCompiledField(r.line, p, az);
        DirectionCosines n = upwardNormal(d, dd);
        std::string dipSlip, strikeSlip;
        DirectionCosines slip;
        slipSense(d, dd, p, az, r.code, dipSlip, strikeSlip, slip);
        int pp, pa;
        lineOf(n, pp, pa);
        int auxDip = std::max(
            1, std::min(89, 90 - static_cast<int>(std::lround(std::asin(std::fabs(slip.z)) / degree))));
        int sp, sa;
        lineOf(slip, sp, sa);
        Record aux = r;
        aux.plane = orientation(auxDip, (sa + 180) % 360);
        aux.line = orientation(pp, pa);
        DirectionCosines auxNormal = upwardNormal(auxDip, (sa + 180) % 360);
        DirectionCosines auxSlip = dot(auxNormal, slip) * 1.0 > 0 ? n : unit(-n.x, -n.y, -n.z);
        std::string code =
            senseFromSlipVector(static_cast<float>(auxDip), static_cast<float>((sa + 180) % 360), auxSlip);
        aux.code = (code.size() == 2 && (code[0] == 'N' || code[0] == 'I')) ? code : "XX";
        aux.sense = aux.code[0];
        aux.remark = "event " + std::to_string(i + 1) + " plane B";
        o.records.push_back(r);
        o.records.push_back(aux);
    }
    return o;
}

Outcrop fiveHundred() {
    Noise rnd(1994);
    Tensor a = makeTensor(20, 300, 0, 30, 0.6f);
    Tensor b = makeTensor(70, 200, 0, 110, 0.2f);
    Tensor c = makeTensor(15, 80, 75, 260, 0.5f);
    Outcrop o = baseOutcrop("REGION.DAT");
    o.project = "SYN";
    o.outcrop = "RG500";
    o.area = "Regional compilation, 500 data";
    o.declination = "1E";
    o.latitude = "N 44.50";
    o.longitude = "E 5.90";
    o.stratigraphy = "Jurassic to Miocene";
    o.lithology = "various";
    o.structure = "1: " + tensorText(a) + "; 2: " + tensorText(b) + "; 3: " + tensorText(c);
    o.age = "polyphase";
    for (int i = 0; i < 500; ++i) {
        int k = i % 10;
        const Tensor& t = k < 5 ? a : (k < 8 ? b : c);
        char set = k < 5 ? '1' : (k < 8 ? '2' : '3');
        Record r = fault(t, rnd, 6, set);
        r.type = static_cast<char>('1' + (i / 100) % 3); // 1, 2 and 3: faults measured at three sites
        r.remark = "site " + std::to_string(1 + (i / 100) % 3);
        o.records.push_back(r);
    }
    return o;
}

// The sense of the resolved shear must come out as the methods read it, or every file would lie.
bool selfCheck() {
    Tensor t = makeTensor(90, 0, 0, 90, 0.5f);
    float ratio = 0;
    DirectionCosines n = upwardNormal(60, 90);
    DirectionCosines v = shearOn(t, n, ratio);
    std::string code = senseFromSlipVector(60, 90, v);
    return !code.empty() && code[0] == 'N';
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gensamples <output folder>\n");
        return 2;
    }
    if (!selfCheck()) {
        std::fprintf(stderr, "gensamples: the shear sense of a normal fault under vertical S1 is not N\n");
        return 1;
    }
    std::string folder = argv[1];
    for (const Outcrop& o : {normalFaults(), reverseFaults(), focalPlanes(), fiveHundred()}) {
        if (!writeOutcrop(folder, o)) {
            std::fprintf(stderr, "gensamples: cannot write %s/%s\n", folder.c_str(), o.fileName.c_str());
            return 1;
        }
        std::printf("%s: %zu data lines\n", o.fileName.c_str(), o.records.size());
    }
    return 0;
}
