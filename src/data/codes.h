#pragma once
// Fracture type and movement-sense codes: the two-letter text of a data line and its signed number.
#include <string>

struct FractureCode {
    const char* text;
    int number;
};

// The code numbers the rules of the methods test by name.
enum FractureCodeNumber : int {
    codeUnknownSense = 0,       // XX: fault with slip line, sense unknown
    codeNormal = 10,            // NX
    codeNormalDextral = 11,     // ND
    codeNormalSinistral = 12,   // NS
    codeInverse = -10,          // IX
    codeInverseDextral = -11,   // ID
    codeInverseSinistral = -12, // IS
    codeAxisUnknown = 20,       // XA
    codeAxisExtensional = 21,   // FA
    codeTensionJoint = 23,      // TJ
    codeCompressionJoint = -23, // CJ
    codeStylolite = -24,        // SA: the line is the peak axis
    codeJointUnknown = 30,      // XJ: from here up every code is a joint
    codeDextralJoint = 31,      // DJ
    codeSinistralJoint = 32,    // SJ
    codeNormalJoint = 33,       // NJ
    codeInverseJoint = 34,      // IJ
    codeShearJoint = 35,        // MJ
};
// The largest |code| of a fault with a slip line (the families 0 and +-1).
constexpr int codeLastFault = 12;

// The eighteen codes, in table order.
extern const FractureCode fractureCodes[18];

// Number of a code text, exact and case-sensitive, no trimming; any unknown text gives 0 (as "XX").
int codeFromText(const std::string& text);
// Text of a code number, which must match exactly; any other value (22, 24, -20, -21, -22, 1.5 ...) gives
// "XX".
std::string textFromCode(float number);
// The family of a code: the tens digit of |number| with the sign of the number (-24 gives -2, 35 gives 3,
// 0 gives 0).
int codeFamily(int number);
