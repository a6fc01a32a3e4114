#pragma once
// One selected datum and the list of the data chosen by data set. Lists are indexed from 1: element 0 of
// `data` is unused, so data[1..count] are the records.
#include <vector>

struct FaultDatum {
    int lineNumber = 0;          // position among the data lines of the file (1 = line 21 of the file)
    int dataType = 0;            // column 5 (4 marks a joint)
    float planeDip = 0;          // degrees, 0-90
    float planeDipDirection = 0; // degrees, 0-360
    float linePlunge = 0;        // degrees, 0-90, downwards
    float lineAzimuth = 0;       // degrees, 0-360 clockwise from north
    int typeCode = 0;            // fracture type and movement code (signed)
    float senseWeight = 0;       // 1 C, .75 P, .5 S, .25 X, 0 otherwise
    float weight = 0;            // column 28
    int dataSet = 0;             // column 58, 0-9
};

struct FaultDataList {
    std::vector<FaultDatum> data = std::vector<FaultDatum>(1); // element 0 unused
    int count() const { return static_cast<int>(data.size()) - 1; }
    FaultDatum& operator[](int i) { return data[i]; }
    const FaultDatum& operator[](int i) const { return data[i]; }
    void add(const FaultDatum& d) { data.push_back(d); }
    void clear() { data.resize(1); }
};
