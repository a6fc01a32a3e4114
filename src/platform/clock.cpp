/*
 * Formats the current local time through strftime; the date is one fixed format of it.
 */
#include "platform/clock.h"

#include <ctime>

std::string localTimeText(const char* format) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

std::string todayText() {
    return localTimeText("%m-%d-%Y");
}
