#pragma once
// The rotation program: rotation axis, angle and reference plane typed in three fields, Enter rotates every
// datum from its original values, F6 lists unrotated and rotated data side by side, F4 saves the rotated data
// as a new data file.
#include <string>

#include "data/faultdata.h"
#include "rotation/rotate.h"

// The data of the list as the rotation takes them: element 0 the reference plane (0/0, line 0/0, code 0).
OrientationData orientationDataOf(const FaultDataList& list);

// Runs until Esc. The list is not changed.
void rotationProgram(const std::string& fileName, const FaultDataList& list);

// The rotation screen's state, apart from the screen itself, so the keys can be followed step by step.
struct RotationState {
    std::string fields[4]; // 1 axis, 2 angle, 3 reference plane (texts as typed)
    float axisPlunge = 0, axisAzimuth = 0, angle = 0;
    std::string description; // empty until a field is changed
    OrientationData original, rotated;
};
// Stores a field's new text and reads it (axis and plane in notation 11, the angle as a number).
void setRotationField(RotationState& state, int field, const std::string& text);
// Rotates every datum from the original data with the current axis and angle.
void executeRotation(RotationState& state);
// The arrays and note for the results writer, after rotating with the current fields, so the rotation
// written is always the one its note names; count 0 when there is nothing to write (no field changed yet or
// no data).
RotatedResults rotationToSave(RotationState& state, const FaultDataList& list);
