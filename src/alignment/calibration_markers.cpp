/*
 * Works out a marker's modules from the outside in: the two rings by position alone, then the
 * code's bit for that place.
 */
#include "calibration_markers.h"

#include <stdexcept>

bool MarkerModuleIsBlack(int id, int column, int row) {
    const int last = kMarkerModules - 1;
    if (column == 0 || row == 0 || column == last || row == last) {
        return false;
    }
    if (column == 1 || row == 1 || column == last - 1 || row == last - 1) {
        return true;
    }
    // An id outside the table, negative ones included, throws here.
    const std::uint64_t code = kTag36h11Codes.at(static_cast<std::size_t>(id));
    for (std::size_t bit = 0; bit < kTag36h11BitX.size(); ++bit) {
        if (kTag36h11BitX[bit] + 1 == column && kTag36h11BitY[bit] + 1 == row) {
            // A set bit is a white module.
            return (code >> (kTag36h11BitX.size() - 1 - bit) & 1) == 0;
        }
    }
    // Reached only by places off the grid.
    throw std::out_of_range("no such module of a calibration marker");
}
