/*
 * Lists the local scanners and turns one page of a scanner's bed into a grey picture through
 * SANE's C calls. A session brackets all of it: SANE is initialised when it is built and shut down
 * when it is destroyed. A scan opens the device, sets its options, starts it, reads bytes to the
 * end of the frame and cuts them into rows. Failures on that path become a TScanError, and the
 * device is closed on each way out.
 */
#include "sane_scanner.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <cstring>
#include <memory>

namespace {

struct TDeviceClose {
    void operator()(SANE_Handle handle) const {
        sane_cancel(handle);
        sane_close(handle);
    }
};
using TDevice = std::unique_ptr<void, TDeviceClose>;

// SANE answers INVAL to opening a name it has no device for, so that counts as Gone, like an I/O
// error.
void Check(SANE_Status status, const std::string& scanner) {
    if (status == SANE_STATUS_GOOD) {
        return;
    }
    const TScanError::TKind kind = status == SANE_STATUS_DEVICE_BUSY ? TScanError::TKind::Busy
                                   : status == SANE_STATUS_INVAL || status == SANE_STATUS_IO_ERROR
                                       ? TScanError::TKind::Gone
                                       : TScanError::TKind::Failed;
    throw TScanError(kind, scanner, sane_strstatus(status));
}

// The option of that name, where the scanner has it and lets it be set.
const SANE_Option_Descriptor* FindOption(SANE_Handle handle, const char* name, SANE_Int& index) {
    // Option 0 holds the number of options, so the search starts at 1; a null descriptor marks the
    // end. On a match `index` is left at the option for the caller to set.
    for (index = 1;; ++index) {
        const SANE_Option_Descriptor* option = sane_get_option_descriptor(handle, index);
        if (option == nullptr) {
            return nullptr;
        }
        if (option->name != nullptr && std::strcmp(option->name, name) == 0) {
            return SANE_OPTION_IS_SETTABLE(option->cap) ? option : nullptr;
        }
    }
}

// A scanner without the option scans as it does; a number goes as the option's type wants it.
void SetText(SANE_Handle handle, const char* name, std::string value) {
    SANE_Int index = 0;
    if (FindOption(handle, name, index) != nullptr) {
        sane_control_option(handle, index, SANE_ACTION_SET_VALUE, value.data(), nullptr);
    }
}

void SetNumber(SANE_Handle handle, const char* name, double value) {
    SANE_Int index = 0;
    const SANE_Option_Descriptor* option = FindOption(handle, name, index);
    if (option == nullptr) {
        return;
    }
    // SANE's fixed-point words have 16 fractional bits: 300 goes as 19660800 to a fixed option and
    // as 300 to an integer one.
    SANE_Word word =
        option->type == SANE_TYPE_FIXED ? SANE_FIX(value) : static_cast<SANE_Word>(value);
    sane_control_option(handle, index, SANE_ACTION_SET_VALUE, &word, nullptr);
}

// The bed's far corner, so that the whole bed is scanned.
void SetToItsMaximum(SANE_Handle handle, const char* name) {
    SANE_Int index = 0;
    const SANE_Option_Descriptor* option = FindOption(handle, name, index);
    if (option == nullptr || option->constraint_type != SANE_CONSTRAINT_RANGE) {
        return;
    }
    // The range is already in the option's own type and unit, so its maximum goes back
    // unconverted.
    SANE_Word word = option->constraint.range->max;
    sane_control_option(handle, index, SANE_ACTION_SET_VALUE, &word, nullptr);
}

} // namespace

TSaneSession::TSaneSession() {
    SANE_Int version = 0;
    sane_init(&version, nullptr);
}

TSaneSession::~TSaneSession() {
    sane_exit();
}

std::vector<std::string> TSaneSession::Scanners() const {
    const SANE_Device** devices = nullptr;
    std::vector<std::string> names;
    if (sane_get_devices(&devices, SANE_TRUE) != SANE_STATUS_GOOD) {
        return names;
    }
    // The list ends with a null pointer and belongs to SANE, so the names are copied out.
    for (const SANE_Device** device = devices; *device != nullptr; ++device) {
        names.emplace_back((*device)->name);
    }
    return names;
}

TGreyPicture TSaneSession::Scan(const std::string& scanner) const {
    SANE_Handle handle = nullptr;
    Check(sane_open(scanner.c_str(), &handle), scanner);
    // Owned only once opening has succeeded; from here a throw also cancels and closes.
    const TDevice device(handle);
    SetText(handle, SANE_NAME_SCAN_MODE, SANE_VALUE_SCAN_MODE_GRAY);
    SetNumber(handle, SANE_NAME_BIT_DEPTH, 8);
    SetNumber(handle, SANE_NAME_SCAN_RESOLUTION, kScanDpi);
    SetNumber(handle, SANE_NAME_SCAN_TL_X, 0);
    SetNumber(handle, SANE_NAME_SCAN_TL_Y, 0);
    SetToItsMaximum(handle, SANE_NAME_SCAN_BR_X);
    SetToItsMaximum(handle, SANE_NAME_SCAN_BR_Y);
    Check(sane_start(handle), scanner);
    SANE_Parameters parameters{};
    Check(sane_get_parameters(handle, &parameters), scanner);
    // After the start these parameters are the actual ones, and the row copying below relies on
    // one byte per pixel.
    if (parameters.format != SANE_FRAME_GRAY || parameters.depth != 8) {
        throw TScanError(TScanError::TKind::Failed, scanner, sane_strstatus(SANE_STATUS_INVAL));
    }
    std::vector<unsigned char> bytes;
    std::vector<SANE_Byte> buffer(64 * 1024);
    for (;;) {
        SANE_Int read = 0;
        const SANE_Status status =
            sane_read(handle, buffer.data(), static_cast<SANE_Int>(buffer.size()), &read);
        if (status == SANE_STATUS_EOF) {
            break;
        }
        Check(status, scanner);
        // A read may fill only part of the buffer, so just the `read` bytes count.
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + read);
    }
    TGreyPicture picture;
    // The height comes from the bytes received, as SANE may not know the line count beforehand; an
    // incomplete last line is dropped.
    picture.Width = parameters.pixels_per_line;
    picture.Height =
        static_cast<int>(bytes.size() / static_cast<std::size_t>(parameters.bytes_per_line));
    picture.DotsPerInch = kScanDpi;
    for (int y = 0; y < picture.Height; ++y) {
        // Lines may be padded: with 2550 pixels in 2552 bytes, row 2 starts at byte 5104 and its
        // last 2 bytes are skipped.
        const auto row = bytes.begin() + std::ptrdiff_t{y} * parameters.bytes_per_line;
        picture.Pixels.insert(picture.Pixels.end(), row, row + picture.Width);
    }
    return picture;
}
