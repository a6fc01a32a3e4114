#pragma once
// The rotational optimisation program: the tensor table, processing of the data against it, the searches and
// the tensor list.
#include <string>

#include "data/faultdata.h"
#include "results/tensorlist.h"

// The whole program; returns on Esc. The list's inactive data get plane and line 0 on processing.
void runOptimisation(const std::string& dataFileName, FaultDataList& list, int initialDataCount,
                     const std::string& areaName = "");

// Folds a search result R outside 0-1 back by exchanging two axis texts (elements 1-3): above 1 gives 2 - R
// with S1 and S2 exchanged, below 0 gives |R| with S2 and S3 exchanged.
void foldSearchRatio(float& R, TensorTexts& fields);

// The pure steps of the tensor table. The field the table moves to from field with key (Up, Down, PgUp, PgDn;
// any other key stays): fields 1-10 in a ring without 8, which is never edited.
int nextTensorField(int field, int key);
// The text a field keeps when text was typed into it: R (9) brought into 0-1, S3/S1 (10) below 1.
std::string typedTensorField(int field, const std::string& text);
// S2, S3 and the mean (fields 5-7) from S1 (4), R (9) and S3/S1 (10); an S1 of 0 becomes "100".
void tensorFieldsFromRatios(TensorTexts& fields);

// The tensor table fields 1-3, 9, 10 from a tensor text (S1 at 1-6, S2 8-13, S3 15-20, R 22-25, Phi 27-30);
// with checks, R is brought into 0-1 and a ratio of 1 or more becomes "0.99".
void fieldsFromTensorText(const std::string& tensorText, TensorTexts& fields, bool checks);
