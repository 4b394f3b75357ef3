#pragma once
// Writes a window-template archive from the model: counted and zero-ended texts, the
// unit list with record offsets laid out afresh in list order, each unit's head and
// own data (or a menu item's raw body), and the stored handler offsets.
#include <cstdint>
#include <vector>

#include "forms/archive.h"

namespace forms {

std::vector<uint8_t> WriteArchive(const Archive& archive);

// The bytes of one unit record body (head + own data, or a menu item's raw body).
std::vector<uint8_t> WriteUnitBody(const Unit& unit);

}  // namespace forms
