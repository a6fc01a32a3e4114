/*
 * Turns orientation data, the reference plane included, by one rotation matrix and packs the
 * result for the results writer. rotateData makes pole, slip and line vectors of the angles,
 * applies the matrix and reads angles and code back from the turned vectors. rotatedResults then
 * sets the rotated columns beside the line numbers, types and weights of the list.
 */
#include "rotation/rotate.h"

#include "data/codes.h"
#include "platform/cp437.h"

// A negative n is handled as 0, so element 0, the reference plane, exists after the call.
void OrientationData::resize(int n) {
    std::size_t size = static_cast<std::size_t>(n < 0 ? 1 : n + 1);
    dip.resize(size);
    dipDirection.resize(size);
    plunge.resize(size);
    azimuth.resize(size);
    code.resize(size);
}

RotationMatrix dataRotationMatrix(float axisPlunge, float axisAzimuth, float angle) {
    return rotationMatrix(toDirectionCosines(axisPlunge, axisAzimuth), angle);
}

OrientationData rotateData(OrientationData& data, const RotationMatrix& m) {
    OrientationData out;
    const int n = data.count();
    out.resize(n);
    for (int i = 0; i <= n; ++i) {
        std::string t = textFromCode(static_cast<float>(data.code[i]));
        DirectionCosines p = poleOfPlane(data.dip[i], data.dipDirection[i]);
        // Tested before toDirectionCosines gets the azimuth, because that call may correct it in
        // place.
        const bool noLine = data.plunge[i] == 0 && data.azimuth[i] == 0;
        DirectionCosines s;
        if (t != "XX") {
            std::string dipLetter, strikeLetter;
            slipSense(data.dip[i], data.dipDirection[i], data.plunge[i], data.azimuth[i], t, dipLetter,
                      strikeLetter, s);
        }
        DirectionCosines b = unitCross(p, s);
        DirectionCosines l = toDirectionCosines(data.plunge[i], data.azimuth[i]);

        DirectionCosines pr = applyMatrix(m, p), br = applyMatrix(m, b), lr = applyMatrix(m, l);
        // A pole such as (0.6, 0, 0.8) becomes (-0.6, 0, -0.8). br keeps its sign, so sr, built
        // from br and pr, turns over together with the pole.
        if (pr.z > 0) pr = {-pr.x, -pr.y, -pr.z};
        DirectionCosines sr = unitCross(br, pr);
        AxisOrientation plane = toOrientation(verticalPerpendicular(pr));
        AxisOrientation line = toOrientation(lr);
        std::string newText = t;
        // An empty text counts as 'X' and takes the last branch; back() on an empty string would
        // be undefined.
        const char last = t.empty() ? 'X' : t.back();
        if (last == 'J') {
            out.dip[i] = plane.plunge;
            out.dipDirection[i] = plane.azimuth;
        } else if (last == 'A') {
            out.plunge[i] = line.plunge;
            out.azimuth[i] = line.azimuth;
        } else {
            out.dip[i] = plane.plunge;
            out.dipDirection[i] = plane.azimuth;
            // Data without a slip line keep having none: a line made by rotating 0/0 was never measured.
            if (!noLine) {
                out.plunge[i] = line.plunge;
                out.azimuth[i] = line.azimuth;
                if (t != "XX") newText = senseFromSlipVector(plane.plunge, plane.azimuth, sr);
            }
        }
        out.code[i] = codeFromText(newText);
    }
    return out;
}

std::string rotationDescription(const std::string& axisText, const std::string& angleText) {
    return " rotation axis :" + axisText + "  rotation angle :" + angleText + cp437("°");
}

RotatedResults rotatedResults(const std::vector<int>& lineNumbers, const std::vector<int>& dataTypes,
                              const std::vector<float>& weights, const OrientationData& rotated,
                              const std::string& description) {
    RotatedResults r;
    r.count = rotated.count();
    const std::size_t size = static_cast<std::size_t>(r.count + 1);
    // Takes its vector by value, so the sources stay as they are, and cuts or fills it to count +
    // 1 elements. Clearing element 0 keeps the reference plane out of the saved data.
    auto copy = [size](auto values) {
        values.resize(size);
        values[0] = {};
        return values;
    };
    r.lineNumbers = copy(lineNumbers);
    r.classes = copy(dataTypes);
    r.weights = copy(weights);
    r.values1 = copy(rotated.dip);
    r.values2 = copy(rotated.dipDirection);
    r.values3 = copy(rotated.plunge);
    r.values4 = copy(rotated.azimuth);
    r.typeCodes = copy(rotated.code);
    r.note = description;
    return r;
}
