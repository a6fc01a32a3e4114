#pragma once
// The local date and time as the files and screens write them.
#include <string>

// The local time in a strftime format (at most 39 characters).
std::string localTimeText(const char* format);
// Today as "MM-DD-YYYY", the date of the files' headers and of the tensor list.
std::string todayText();
