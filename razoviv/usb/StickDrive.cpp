#include "razoviv/usb/StickDrive.h"

#include "common/Unicode.h"

#include <windows.h>

namespace kelvra::razoviv {

DriveFacts QueryDriveFacts(char letter) {
    DriveFacts facts;
    facts.letter = letter;
    if (letter == '\0')
        return facts;
    const wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', 0};
    // A card reader without a card must not bring up the system's "insert a disk" box.
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    wchar_t label[MAX_PATH + 1]{};
    if (GetVolumeInformationW(root, label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0))
        facts.label = Narrow(label);
    ULARGE_INTEGER total{};
    if (GetDiskFreeSpaceExW(root, nullptr, &total, nullptr) && total.QuadPart > 0)
        facts.capacity = total.QuadPart;
    SetErrorMode(oldMode);
    return facts;
}

} // namespace kelvra::razoviv
