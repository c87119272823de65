#pragma once

#include "FirmwareBaseClass.h"

#include <cstddef>

/** The record of the image built into the program. */
class ZarnVibratoFirmwareClass final : public FirmwareBaseClass
{
public:
    ZarnVibratoFirmwareClass();

    /** The built-in image, generated at build time into read-only data. */
    static const unsigned char code[];
    static const std::size_t codeSize;
};
